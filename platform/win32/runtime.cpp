#include "platform/win32/runtime.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <streambuf>

namespace {

// A stream buffer over a C stream that never reports a failed write, so the
// stream it serves stays good and tries the next write again.
class LenientOutput : public std::streambuf {
public:
    explicit LenientOutput(FILE* file) : file_(file) {}

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        if (std::fputc(traits_type::to_char_type(c), file_) == EOF) std::clearerr(file_);
        return c;
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override {
        if (count > 0 && std::fwrite(text, 1, (size_t)count, file_) != (size_t)count) std::clearerr(file_);
        return count;
    }

    int sync() override {
        if (std::fflush(file_) != 0) std::clearerr(file_);
        return 0;
    }

private:
    FILE* file_;
};

}  // namespace

namespace platform {

void PrepareStandardStreams() {
    // A standard stream the process was started without is opened on the
    // null device, so that no file opened later takes its number and gets
    // the traces written into it.
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            int opened = open("/dev/null", O_RDWR);
            if (opened >= 0 && opened != fd) close(opened);
        }
    std::signal(SIGPIPE, SIG_IGN);
    // Never destroyed: the runtime flushes std::cout after every static
    // object of the program has gone.
    static LenientOutput* const out = new LenientOutput(stdout);
    std::cout.rdbuf(out);
    std::cout.clear();
}

}  // namespace platform
