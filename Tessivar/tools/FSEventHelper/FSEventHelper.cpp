// Prints, one per line and once each, the files that one process changes, and ends with that process.
// With CAP_SYS_ADMIN it listens with fanotify on the process's file systems; otherwise it polls the
// process's open descriptors for files open for writing and reports them on their first modification,
// which misses a file opened and closed between two polls.
//
// usage: FSEventHelper PID    (TESSIVAR_FSEVENT_BACKEND=poll forces polling)

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::set<std::string> reported;

void report(const std::string& path)
{
    // A line feed would split the path into two lines.
    if (path.empty() || path.find('\n') != std::string::npos || !reported.insert(path).second)
        return;
    std::fwrite(path.data(), 1, path.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string linkTarget(const std::string& link)
{
    char buffer[PATH_MAX + 1];
    const ssize_t n = ::readlink(link.c_str(), buffer, PATH_MAX);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

bool isDeleted(const std::string& path)
{
    static const std::string suffix = " (deleted)";
    return path.size() >= suffix.size() &&
           path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Mount points of the process's file systems that hold files (not proc, sysfs and the like).
std::set<std::string> fileSystems(pid_t pid)
{
    static const std::set<std::string> pseudo = {
        "proc",    "sysfs",       "devpts", "cgroup",    "cgroup2", "securityfs",
        "debugfs", "tracefs",     "pstore", "bpf",       "mqueue",  "configfs",
        "fusectl", "binfmt_misc", "autofs", "hugetlbfs", "nsfs",    "devtmpfs"};
    std::set<std::string> out;
    std::ifstream in("/proc/" + std::to_string(pid) + "/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        // id parent major:minor root mount-point options ... - type source super-options
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint, field;
        fields >> id >> parent >> device >> root >> mountPoint;
        while (fields >> field && field != "-") {
        }
        std::string type;
        fields >> type;
        if (!mountPoint.empty() && !pseudo.count(type) && mountPoint.find('\\') == std::string::npos)
            out.insert(mountPoint);
    }
    return out;
}

int openFanotify(pid_t pid)
{
    const int fd = fanotify_init(FAN_CLASS_NOTIF | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int marks = 0;
    for (const std::string& mountPoint : fileSystems(pid))
        if (fanotify_mark(fd, FAN_MARK_ADD | FAN_MARK_FILESYSTEM, FAN_CLOSE_WRITE | FAN_MODIFY, AT_FDCWD,
                          mountPoint.c_str()) == 0)
            ++marks;
    if (marks == 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void readFanotify(int fd, pid_t pid)
{
    alignas(fanotify_event_metadata) char buffer[8192];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0)
        return;
    auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
    ssize_t left = n;
    for (; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
        if (event->vers != FANOTIFY_METADATA_VERSION)
            return;
        if (event->fd >= 0) {
            if (event->pid == pid) {
                const std::string path = linkTarget("/proc/self/fd/" + std::to_string(event->fd));
                if (!isDeleted(path))
                    report(path);
            }
            ::close(event->fd);
        }
    }
}

// Files the process holds open for writing: path → nothing yet.
void pollOpenFiles(pid_t pid, int inotifyFd, std::map<int, std::string>& watches,
                   std::set<std::string>& watched)
{
    const std::string base = "/proc/" + std::to_string(pid);
    DIR* dir = ::opendir((base + "/fd").c_str());
    if (!dir)
        return;
    while (dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream info(base + "/fdinfo/" + entry->d_name);
        std::string key;
        unsigned long flags = 0;
        bool haveFlags = false;
        while (info >> key) {
            if (key == "flags:") {
                info >> std::oct >> flags >> std::dec;
                haveFlags = true;
                break;
            }
        }
        if (!haveFlags || (flags & O_ACCMODE) == O_RDONLY)
            continue;
        const std::string path = linkTarget(base + "/fd/" + entry->d_name);
        struct stat st;
        if (path.empty() || path[0] != '/' || isDeleted(path) || reported.count(path) ||
            watched.count(path) || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const int wd = inotify_add_watch(inotifyFd, path.c_str(), IN_MODIFY | IN_CLOSE_WRITE);
        if (wd >= 0) {
            watches[wd] = path;
            watched.insert(path);
        }
    }
    ::closedir(dir);
}

void readInotify(int fd, std::map<int, std::string>& watches)
{
    alignas(inotify_event) char buffer[8192];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    for (ssize_t i = 0; i < n;) {
        auto* event = reinterpret_cast<inotify_event*>(buffer + i);
        const auto it = watches.find(event->wd);
        if (it != watches.end() && (event->mask & (IN_MODIFY | IN_CLOSE_WRITE))) {
            report(it->second);
            inotify_rm_watch(fd, event->wd);
            watches.erase(it);
        }
        i += ssize_t(sizeof(inotify_event) + event->len);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PID\n", argv[0]);
        return 2;
    }
    char* end = nullptr;
    const long value = std::strtol(argv[1], &end, 10);
    if (!end || *end || value <= 0) {
        std::fprintf(stderr, "FSEventHelper: not a process id: %s\n", argv[1]);
        return 2;
    }
    const pid_t pid = pid_t(value);
    const int pidFd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (pidFd < 0) {
        std::fprintf(stderr, "FSEventHelper: process %ld: %s\n", value, std::strerror(errno));
        return 1;
    }

    const char* backend = std::getenv("TESSIVAR_FSEVENT_BACKEND");
    const bool forcePolling = backend && std::strcmp(backend, "poll") == 0;
    const int fanFd = forcePolling ? -1 : openFanotify(pid);
    if (fanFd >= 0) {
        pollfd fds[2] = {{pidFd, POLLIN, 0}, {fanFd, POLLIN, 0}};
        for (;;) {
            if (::poll(fds, 2, -1) < 0 && errno != EINTR)
                return 1;
            if (fds[1].revents & POLLIN)
                readFanotify(fanFd, pid);
            if (fds[0].revents & (POLLIN | POLLHUP))
                return 0;
        }
    }

    const int inotifyFd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotifyFd < 0) {
        std::fprintf(stderr, "FSEventHelper: inotify: %s\n", std::strerror(errno));
        return 1;
    }
    std::map<int, std::string> watches;
    std::set<std::string> watched;
    pollfd fds[2] = {{pidFd, POLLIN, 0}, {inotifyFd, POLLIN, 0}};
    for (;;) {
        pollOpenFiles(pid, inotifyFd, watches, watched);
        if (::poll(fds, 2, 200) < 0 && errno != EINTR)
            return 1;
        if (fds[1].revents & POLLIN)
            readInotify(inotifyFd, watches);
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            readInotify(inotifyFd, watches);
            return 0;
        }
    }
}
