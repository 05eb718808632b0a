// The headless host's display: presented frames are kept for tests, mode
// changes are recorded and can be refused, and the lost-device cycle is
// scripted (platform/host/headless/video.h).
#include <fstream>

#include "platform/d3d8/internal.h"
#include "platform/host/headless/headless.h"
#include "platform/host/headless/video.h"
#include "platform/host/video.h"

namespace {

// Everything a test can script or inspect about the display. The refuse flags and lossHeld stay
// until changed, while lossPending is used up by one check.
struct VideoState {
    std::deque<headless::Frame> frames;
    size_t keep = 8;
    int presented = 0;
    bool fullScreen = false;
    int modeChanges = 0;
    bool refuseFull = false, refuseWindow = false;
    bool lossPending = false;
    bool lossHeld = false;
};

VideoState& vs() {
    static VideoState s;
    return s;
}

// The software device keeps its own state, such as the journal and the counters, so it is reset
// along with this one.
void ResetVideo() {
    vs() = VideoState();
    d3d8soft::ResetForTests();
}

const bool registered = (headless::AddResetHook(&ResetVideo), true);

}  // namespace

namespace headless {

const std::deque<Frame>& Frames() { return vs().frames; }
// The pointer leads into the kept frames, so it must not be used once that frame has been dropped
// by later presents, KeepFrames or a reset.
const Frame* LastFrame() { return vs().frames.empty() ? nullptr : &vs().frames.back(); }
int FramesPresented() { return vs().presented; }

// A smaller count drops the oldest frames at once. Zero keeps none, though presents are still
// counted.
void KeepFrames(size_t count) {
    vs().keep = count;
    while (vs().frames.size() > count) vs().frames.pop_front();
}

bool WriteFramePng(const Frame& frame, const std::string& path) {
    std::vector<uint8_t> file;
    // Encoding comes first, so a frame that cannot be encoded leaves no file behind.
    if (!d3d8soft::EncodePng(frame.pixels.data(), frame.width, frame.height, false, &file)) return false;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), (std::streamsize)file.size());
    // A path that cannot be opened leaves the stream in a failed state, so that also returns
    // false.
    return (bool)out;
}

bool VideoFullScreen() { return vs().fullScreen; }
int VideoModeChanges() { return vs().modeChanges; }
void RefuseVideoMode(bool fullScreen, bool refuse) { (fullScreen ? vs().refuseFull : vs().refuseWindow) = refuse; }

void LoseDevice() { vs().lossPending = true; }
void HoldDeviceLost(bool held) { vs().lossHeld = held; }

void RecordDeviceCalls(bool on) { d3d8soft::SetJournal(on); }
std::vector<std::string>& DeviceCalls() { return d3d8soft::Journal(); }
void NoteDeviceCall(const std::string& line) { d3d8soft::JournalAdd(line); }

void UseQuadFastPath(bool on) { d3d8soft::SetQuadFastPath(on); }
void DrawPixels(bool on) { d3d8soft::SetPixels(on); }
uint64_t FastQuadsDrawn() { return d3d8soft::Counts().fastQuads; }
uint64_t TrianglesDrawn() { return d3d8soft::Counts().triangles; }

}  // namespace headless

namespace host {

// A refusal is decided before anything is changed or counted. Asking for the mode already in use
// succeeds without counting: from a window, the calls full, full, window add 2.
bool VideoSetMode(bool fullScreen, int, int) {
    VideoState& s = vs();
    if (fullScreen ? s.refuseFull : s.refuseWindow) return false;
    if (fullScreen != s.fullScreen) ++s.modeChanges;
    s.fullScreen = fullScreen;
    return true;
}

void VideoPresent(const uint32_t* pixels, int width, int height, bool fullScreen) {
    VideoState& s = vs();
    (void)registered;
    // With no frame to keep, the pixel copy is skipped but the count still rises, so numbering
    // stays right if keeping is turned on later.
    if (s.keep == 0) {
        ++s.presented;
        return;
    }
    headless::Frame f;
    f.width = width;
    f.height = height;
    f.fullScreen = fullScreen;
    f.number = ++s.presented;
    f.pixels.resize((size_t)width * (size_t)height);
    // The top byte is forced to opaque, whatever the device left there: 0x00123456 is stored as
    // 0xFF123456.
    for (size_t i = 0; i < f.pixels.size(); ++i) f.pixels[i] = pixels[i] | 0xFF000000u;
    // The new frame goes in before the trim, so the oldest is the one that leaves. With 8 kept,
    // presenting frame 9 drops frame 1.
    s.frames.push_back(std::move(f));
    while (s.frames.size() > s.keep) s.frames.pop_front();
}

// A pending loss is reported once and then cleared. The held flag is reported at every check until
// HoldDeviceLost(false).
VideoLoss VideoCheckLoss(bool) {
    VideoState& s = vs();
    VideoLoss l{s.lossPending, s.lossHeld};
    s.lossPending = false;
    return l;
}

void VideoRelease() {}

}  // namespace host
