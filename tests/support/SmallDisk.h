#pragma once
// Writing where writes fail, for the tests of files written whole or not at
// all: a full disk (a small tmpfs mounted on a folder; needs the right to
// mount, so a test without it skips) and a child process whose files may not
// grow past a size (RLIMIT_FSIZE, the same failure, EFBIG, for anyone).
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

class SmallDisk {
public:
    // Mounts a tmpfs of `bytes` on the existing folder `dir`.
    SmallDisk(const std::string& dir, size_t bytes) : _dir(dir)
    {
        const std::string options = "size=" + std::to_string(bytes);
        _mounted = ::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
        if (!_mounted) _why = std::strerror(errno);
    }
    ~SmallDisk()
    {
        if (_mounted) ::umount2(_dir.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return _mounted; }
    // Why it could not be mounted (for the skip message).
    std::string why() const { return "cannot mount a small tmpfs here (" + _why + "; needs root)"; }

private:
    std::string _dir, _why;
    bool _mounted = false;
};

// `body` run in a forked child whose files may not grow past `fileSizeLimit`
// bytes (0: no limit; a write past it then fails with EFBIG instead of killing
// the child). The child creates no threads. Several may run at once.
class ChildProcess {
public:
    ChildProcess(const std::function<std::string()>& body, long fileSizeLimit = 0)
    {
        int fds[2];
        if (::pipe(fds) != 0) return;
        _pid = ::fork();
        if (_pid < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            return;
        }
        if (_pid == 0) {
            ::close(fds[0]);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (fileSizeLimit > 0) {
                ::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            const std::string out = body();
            size_t done = 0;
            while (done < out.size()) {
                ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
                if (n <= 0) break;
                done += size_t(n);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        _out = fds[0];
    }
    ~ChildProcess() { finish(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits for the child: what `body` returned, or "child failed" when it died.
    std::string finish()
    {
        if (_pid <= 0) return _result;
        std::string out;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(_out, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0) out.append(buf, size_t(n));
        ::close(_out);
        int status = 0;
        ::waitpid(_pid, &status, 0);
        _pid = 0;
        _result = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "child failed";
        return _result;
    }

private:
    pid_t _pid = -1;
    int _out = -1;
    std::string _result = "child failed";
};

// `body` in a child process (see ChildProcess), waited for.
inline std::string inChildProcess(const std::function<std::string()>& body, long fileSizeLimit = 0)
{
    return ChildProcess(body, fileSizeLimit).finish();
}

} // namespace testsupport
