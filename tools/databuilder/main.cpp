// The data builder: draws every image of the inventory and packs them,
// synthesises the sound effects, renders the music, and writes the item
// quotas and the stage files, all into one output folder laid out as the
// game reads it; draws the review pictures (contact sheets, stage atlas).
//
//   databuilder --assets DIR [--out DIR [--stages-only]] [--contact DIR]
//               [--atlas DIR] [--soundfont FILE] [--stamp FILE] [--no-sounds]
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "art.h"
#include "atlas.h"
#include "audio.h"
#include "contact.h"
#include "inventory.h"
#include "pack.h"
#include "quotas.h"
#include "stages.h"

using namespace db;

namespace {

// An empty path switches its step off, so main tests out, contact, atlas and stamp for emptiness
// before using them.
struct Options {
    std::string assets, out, contact, atlas, stamp;
    std::string soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    bool sounds = true;
    bool stagesOnly = false;  // with --out: only mains/*.dat
};

// Takes the arguments left to right, a repeated option replacing its earlier value, then rejects
// combinations that ask for no output or contradict each other. Errors are thrown, and main turns
// them into a message and exit code 1.
Options ParseArgs(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on to the option's value, so the loop's own ++i then lands on the next option.
        // The word is taken as it stands, even if it begins with dashes.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            return argv[++i];
        };
        if (a == "--assets") o.assets = value();
        else if (a == "--out") o.out = value();
        else if (a == "--contact") o.contact = value();
        else if (a == "--soundfont") o.soundFont = value();
        else if (a == "--stamp") o.stamp = value();
        else if (a == "--atlas") o.atlas = value();
        else if (a == "--stages-only") o.stagesOnly = true;
        else if (a == "--no-sounds") o.sounds = false;
        else throw std::runtime_error("unknown argument " + a);
    }
    if (o.assets.empty() || (o.out.empty() && o.contact.empty() && o.atlas.empty()))
        throw std::runtime_error(
            "usage: databuilder --assets DIR [--out DIR [--stages-only]] [--contact DIR] [--atlas DIR] "
            "[--soundfont FILE] [--no-sounds]");
    // An atlas may still be drawn alongside, but contact sheets need the images that this option
    // leaves out.
    if (o.stagesOnly && (o.out.empty() || !o.contact.empty()))
        throw std::runtime_error("--stages-only writes the stage files of --out alone");
    return o;
}

// Draws an image once and uses the same picture for the pack and the contact sheet. With --contact
// alone nothing is encoded or packed. Items are gathered in the order of pack.images, which
// becomes the entry order of the pack.
void BuildImages(const Options& o, const Inventory& inv, const ArtContext& ctx) {
    for (const PackEntry& pack : inv.packs) {
        std::vector<PackItem> items;
        for (const std::string& name : pack.images) {
            const ImageEntry& img = inv.Image(name);
            Canvas cv = DrawImage(img, ctx);
            Image pic = cv.ToImage();
            if (!o.out.empty()) items.push_back({name, EncodePng(pic)});
            if (!o.contact.empty()) WriteContactSheet(img, pic, o.contact);
        }
        if (!o.out.empty()) WriteBinaryFile(o.out + "/" + pack.file, WritePack(items));
    }
}

// Effects are synthesised from a voice name; the other modes render a score file with the sound
// font. Both end in the same WAV encoding, at a peak setting of 0.45 for effects and 0.5 for
// music.
void BuildSounds(const Options& o, const std::vector<SoundEntry>& sounds) {
    for (const SoundEntry& s : sounds) {
        Sound snd;
        float peak = 0.5f;
        if (s.mode == PlayMode::Effect) {
            snd = SynthEffect(s.voice);
            peak = 0.45f;
        } else {
            MusicMode mode = s.mode == PlayMode::Loop ? MusicMode::Loop
                             : s.mode == PlayMode::Once ? MusicMode::Once
                                                        : MusicMode::Both;
            snd = RenderScore(ReadTextFile(o.assets + "/music/" + s.score), mode, o.soundFont);
        }
        WriteBinaryFile(o.out + "/" + s.file, EncodeWav(snd, peak));
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        Options o = ParseArgs(argc, argv);
        const bool everything = !o.out.empty() && !o.stagesOnly;
        Inventory inv;
        ArtContext ctx;
        // ctx keeps the address of inv, which is still empty here. LoadInventory's result is later
        // assigned into the same object, so the pointer stays valid and sees the loaded data.
        ctx.inventory = &inv;
        ctx.glyphs = ParseGlyphTable(ReadTextFile(o.assets + "/stagename_glyphs.txt"));
        // For --stages-only or --atlas alone the inventory is not read, and inv stays empty.
        if (everything || !o.contact.empty()) {
            inv = LoadInventory(o.assets + "/inventory.txt");
            BuildImages(o, inv, ctx);
        }
        if (everything) {
            Quotas q = ParseQuotas(ReadTextFile(o.assets + "/quotas.txt"));
            std::string text = QuotaFileText(q);
            WriteBinaryFile(o.out + "/data1.dat", std::vector<uint8_t>(text.begin(), text.end()));
        }
        if (!o.out.empty()) BuildStages(o.assets + "/stages", o.out + "/mains", ctx.glyphs);
        if (everything && o.sounds) BuildSounds(o, LoadSoundList(o.assets + "/sounds.txt"));
        if (!o.atlas.empty()) BuildAtlas(o.assets + "/stages", o.atlas, ctx.glyphs);
        // The stamp comes last: a step that throws skips it, so a newly written stamp means the
        // requested steps finished.
        if (!o.stamp.empty()) WriteBinaryFile(o.stamp, {});
    } catch (const SourceError& e) {
        // A fault in a source: the position first, as compilers give it.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "databuilder: %s\n", e.what());
        return 1;
    }
    return 0;
}
