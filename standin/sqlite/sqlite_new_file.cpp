#include "standin/sqlite/sqlite_new_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include "standin/keyed/record_store.h"

namespace standin::sqlite {
namespace {

constexpr const char* kSuffix = ".lookup-import";
// What SQLite keeps beside a database, by the database's name.
constexpr const char* kBeside[] = {"-journal", "-wal", "-shm"};
// The longest of those: the name made must leave room for it.
constexpr size_t kLongestBeside = 8;

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityAt(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    return Identity{status.st_dev, status.st_ino};
}

std::optional<Identity> identityOf(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return std::nullopt;
    return Identity{status.st_dev, status.st_ino};
}

bool somethingAt(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// FNV-1a: the same name for the same path in every process.
uint64_t hashOf(const std::string& text) {
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

std::string why(const std::string& path, const std::string& what) {
    return "cannot write database " + path + ": " + what;
}

// Removes what SQLite kept beside `building`, then `building` itself.
void removeWithJournals(const std::string& building) {
    for (const char* beside : kBeside) ::unlink((building + beside).c_str());
    ::unlink(building.c_str());
}

enum class Found { Gone, Held };

// The file at `building` was there when this import tried to make it: left
// by an import that was killed (nobody holds it: it is removed), or another
// import's at work.
Found lookAtTheOneThere(const std::string& path, const std::string& building) {
    const int fd = ::open(building.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Found::Gone;  // removed meanwhile
        throw StoreError(why(path, building + " is in the way (" + std::strerror(errno) + ")"));
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw StoreError(why(path, building + " is in the way: it is not a file an import made"));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return Found::Held;
    }
    // Held now by this import, and still the file of that name: whoever
    // made it is gone. (One that made it a moment ago and has not yet taken
    // hold of it finds it gone and makes another.)
    if (identityAt(building) == identityOf(fd)) removeWithJournals(building);
    ::close(fd);
    return Found::Gone;
}

// Renames without ever replacing a file at `to`; errno as rename's.
bool renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    // A file system without that rename: a second name, then the first
    // one gone, which fails as well where the second is taken.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    // Nor hard links (FAT): looked at, then renamed, which another program
    // making a file at the path in between would lose.
    if (somethingAt(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::string buildingPathFor(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t room = NAME_MAX - kLongestBeside;
    if (name.size() + std::strlen(kSuffix) <= room) return folder + name + kSuffix;
    // Too long a name for the folder with the ending after it: the name's
    // start, whole characters, and a hash of all of it.
    char hash[20];
    std::snprintf(hash, sizeof hash, ".%016llx", static_cast<unsigned long long>(hashOf(name)));
    size_t keep = room - std::strlen(kSuffix) - std::strlen(hash);
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return folder + name.substr(0, keep) + hash + kSuffix;
}

std::optional<NewDatabaseFile> NewDatabaseFile::claim(const std::string& path, int patienceMs) {
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") throw StoreError(why(path, "it names a folder, not a file"));
    const std::string building = buildingPathFor(path);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    for (;;) {
        if (somethingAt(path)) return std::nullopt;
        const int fd = ::open(building.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Made: held from now on, if it is still there (an import that
            // found it unheld a moment ago has removed it: make another).
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || identityAt(building) != identityOf(fd)) {
                ::close(fd);
                continue;
            }
            NewDatabaseFile made(path, building, fd);
            // An import that held the name until just now may have put its
            // database at the path: that one is written into instead.
            if (somethingAt(path)) return std::nullopt;
            return made;
        }
        if (errno != EEXIST) throw StoreError(why(path, "cannot make " + building + ": " + std::strerror(errno)));
        if (lookAtTheOneThere(path, building) == Found::Gone) continue;
        if (std::chrono::steady_clock::now() >= deadline) {
            throw StoreError(why(path, "database is locked (another import is making it)"));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

NewDatabaseFile::NewDatabaseFile(NewDatabaseFile&& other) noexcept :
    path_(std::move(other.path_)), building_(std::move(other.building_)), held_(other.held_) {
    other.held_ = -1;
}

NewDatabaseFile& NewDatabaseFile::operator=(NewDatabaseFile&& other) noexcept {
    std::swap(path_, other.path_);
    std::swap(building_, other.building_);
    std::swap(held_, other.held_);
    return *this;
}

NewDatabaseFile::~NewDatabaseFile() {
    if (held_ < 0) return;
    if (identityAt(building_) == identityOf(held_)) removeWithJournals(building_);
    ::close(held_);
}

void NewDatabaseFile::putInPlace() {
    for (const char* beside : {"-journal", "-wal"}) {
        if (somethingAt(building_ + beside)) {
            throw StoreError(why(path_, "SQLite left " + building_ + beside +
                                            " beside the new database; it was not put in place"));
        }
    }
    ::unlink((building_ + "-shm").c_str());  // no connection is left to need it
    // A journal or a log at the path with no database there is another
    // database's, removed without them: SQLite would play it into this
    // one's pages (it ignores such files only beside an empty database).
    if (!somethingAt(path_)) {
        for (const char* beside : kBeside) ::unlink((path_ + beside).c_str());
    }
    if (!renameNoReplace(building_, path_)) {
        if (errno == EEXIST) {
            throw StoreError(why(path_, "a file was made at the path while the import made the database there; "
                                        "that file was left as it is and nothing was written"));
        }
        throw StoreError(why(path_, "cannot rename " + building_ + " to it: " + std::strerror(errno)));
    }
    ::close(held_);
    held_ = -1;
}

}  // namespace standin::sqlite
