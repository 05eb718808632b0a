/*
 * Turns the command line into an Options value in two steps. The loop in ParseOptions checks each
 * argument by itself and stores its value; the code after the loop checks which arguments may go
 * together. The texts of --stage and --from are kept as strings until then, so the order of the
 * arguments does not matter. Whatever is refused is thrown as Error.
 */
#include "tools/replay/Options.h"

#include <charconv>
#include <set>

#include "tools/replay/Error.h"

namespace replay {

namespace {

// The whole text must be a number from lo to hi; from_chars stops at the first character that does
// not fit, so "60x" is refused. The option's name is passed in just for the message.
int Number(const std::string& option, const std::string& text, int lo, int hi) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi)
        throw Error(option + ": expected a number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                    ", got \"" + text + "\"");
    return v;
}

void ParseStageName(const std::string& text, Options* o) {
    // The length is tested first, so the single characters can be read without running past the
    // end. "6-6" passes, while "6-7" and "10-1" do not.
    if (text.size() != 3 || text[1] != '-' || text[0] < '1' || text[0] > '9' || text[2] < '1' || text[2] > '6')
        throw Error("--stage: expected W-S with world 1 to 9 and stage 1 to 6, got \"" + text + "\"");
    o->world = text[0] - '0';
    o->stage = text[2] - '0';
}

struct NamedScene {
    const char* name;
    int scene;
};
// The scenes a run can start at, with the game's scene numbers.
constexpr NamedScene kScenes[] = {{"title", 0},    {"keyconfig", 4}, {"select", 3},
                                  {"gameover", 5}, {"epilogue", 6},  {"ending", 7}};

}  // namespace

int SceneByName(const std::string& name) {
    for (const NamedScene& s : kScenes)
        if (name == s.name) return s.scene;
    // No scene has a negative number, so -1 also serves in Options::from as the mark for a run
    // that plays one stage.
    return -1;
}

const char* Usage() {
    return "usage: ov_replay (--stage W-S | --stage-file PATH [--world W --stage-number S] |\n"
           "                  --from title|keyconfig|select|gameover|epilogue|ending [--world W --stage-number S])\n"
           "                 [--lives N] [--coins N] [--save PATH] [--save-out PATH] [--keys FILE]\n"
           "                 [--frames N] [--trace FILE] [--draws FILE [--draws-every K]]\n"
           "                 [--png DIR [--png-every K]] [--no-pixels] [--data DIR]\n";
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    // Holds the options met so far, without their values. It refuses repeats and later tells
    // whether an option was given at all, which a default such as drawsEvery = 1 cannot show.
    std::set<std::string> seen;
    std::string stageName, fromName;
    // World and stage number start at 1, so their values alone cannot tell "--world 1" from no
    // --world. The checks after the loop need that difference.
    bool worldGiven = false, stageNumberGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        // --help has been handled above and may be repeated. Values never get here, because
        // reading one moves i past it.
        if (!seen.insert(a).second) throw Error(a + ": given twice");
        if (a == "--no-pixels") {
            o.pixels = false;
            continue;
        }
        static const std::set<std::string> withValue = {
            "--stage", "--stage-file", "--world", "--stage-number", "--lives",  "--coins",       "--save",
            "--save-out", "--keys",    "--frames", "--trace",       "--draws",  "--draws-every", "--png",
            "--png-every", "--data", "--from"};
        if (!withValue.count(a)) throw Error("unknown argument \"" + a + "\"");
        if (i + 1 >= argc) throw Error(a + ": needs a value");
        const std::string v = argv[++i];
        // An empty value is refused because the checks below take an empty string to mean that the
        // option is absent.
        if (v.empty()) throw Error(a + ": needs a value");
        if (a == "--stage") stageName = v;
        else if (a == "--stage-file") o.stageFile = v;
        else if (a == "--world") o.world = Number(a, v, 1, 9), worldGiven = true;
        else if (a == "--stage-number") o.stage = Number(a, v, 1, 6), stageNumberGiven = true;
        else if (a == "--lives") o.lives = Number(a, v, 1, 9999);
        else if (a == "--coins") o.coins = Number(a, v, 0, 99);
        else if (a == "--save") o.saveIn = v;
        else if (a == "--save-out") o.saveOut = v;
        else if (a == "--keys") o.keys = v;
        else if (a == "--frames") o.frames = Number(a, v, 1, 1000000000);
        else if (a == "--trace") o.trace = v;
        else if (a == "--draws") o.draws = v;
        else if (a == "--draws-every") o.drawsEvery = Number(a, v, 1, 1000000000);
        else if (a == "--png") o.pngDir = v;
        else if (a == "--png-every") o.pngEvery = Number(a, v, 1, 1000000000);
        else if (a == "--data") o.dataDir = v;
        else if (a == "--from") fromName = v;
    }
    // Help skips the checks on combinations, so --help works without a stage or scene. An unknown
    // argument has already thrown in the loop.
    if (o.help) return o;
    if (!fromName.empty()) {
        o.from = SceneByName(fromName);
        if (o.from < 0)
            throw Error("--from: expected title, keyconfig, select, gameover, epilogue or ending, got \"" + fromName +
                        "\"");
        if (!stageName.empty() || !o.stageFile.empty())
            throw Error("--from starts at a scene: it cannot go with --stage or --stage-file");
        // The epilogue follows stage 6-6 and the ending stage 9-6.
        if (o.from == 6 || o.from == 7) {
            // Fills in just what was not given: --from epilogue alone gives 6-6, and with --world
            // 3 it gives 3-6. The other scenes keep the default 1-1.
            if (!worldGiven) o.world = o.from == 6 ? 6 : 9;
            if (!stageNumberGiven) o.stage = 6;
        }
    } else if (stageName.empty() == o.stageFile.empty()) {
        // Reached when both are given or neither is, as the two emptiness tests then agree.
        throw Error("give one of --stage W-S, --stage-file PATH and --from SCENE");
    }
    if (!stageName.empty()) {
        // With --stage-file these two say which stage the file stands in for. Beside --stage they
        // could contradict the name, so the pair is refused even when it agrees.
        if (worldGiven || stageNumberGiven)
            throw Error("--world and --stage-number go with --stage-file; --stage names the stage itself");
        ParseStageName(stageName, &o);
    }
    // Asks seen and not the value, since "--draws-every 1" equals the default and would otherwise
    // pass unnoticed.
    if (seen.count("--draws-every") && o.draws.empty()) throw Error("--draws-every needs --draws");
    if (seen.count("--png-every") && o.pngDir.empty()) throw Error("--png-every needs --png");
    // Pictures are made from drawn pixels, so the two options exclude each other whichever comes
    // first on the command line.
    if (!o.pngDir.empty() && !o.pixels) throw Error("--png needs pixels: it cannot go with --no-pixels");
    return o;
}

}  // namespace replay
