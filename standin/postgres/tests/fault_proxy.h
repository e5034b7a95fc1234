// A proxy on a Unix socket in front of the test server, for faults that
// only the wire can make: once a connection's client has sent a given text
// (a statement's, say "COMMIT"), the proxy holds back either what that
// client sends from then on (the server never gets it) or what the server
// answers (the client never hears it). Other connections pass as they are.
// Everything is closed when the proxy goes.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace postgres_test {

class FaultProxy {
  public:
    enum class Hold { Nothing, Request, Answer };

    // Listens in `folder` as a server on port `port` would, with room for
    // `backlog` connections not yet accepted; accepting from the start
    // unless `accepting` is false (resume()).
    FaultProxy(const std::string& folder, int port, int backlog = 16, bool accepting = true)
        : folder_(folder), port_(port), accepting_(accepting) {
        path_ = folder + "/.s.PGSQL." + std::to_string(port);
        const std::string& path = path_;
        ::unlink(path.c_str());
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, backlog) != 0) {
            ::close(listener_);
            listener_ = -1;
            return;
        }
        thread_ = std::thread([this] { serve(); });
    }
    ~FaultProxy() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
        ::unlink(path_.c_str());
    }
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    bool listening() const { return listener_ >= 0; }
    // What the connection string of a client of the proxy says.
    std::string conninfo() const { return "host=" + folder_ + " port=" + std::to_string(port_); }
    // From the next connection on: what to hold once its client sent `text`.
    void holdAfter(Hold hold, std::string text) {
        std::lock_guard<std::mutex> lock(mutex_);
        hold_ = hold;
        marker_ = std::move(text);
    }
    // Starts accepting the connections waiting and those to come.
    void resume() { accepting_ = true; }
    // Whether a connection has met its marker.
    bool holding() const { return held_; }

  private:
    struct Pair {
        int client = -1, server = -1;
        Hold hold = Hold::Nothing;
        std::string marker;
        bool met = false;
    };

    static int upstream() {
        const char* host = std::getenv("PGHOST");
        const char* port = std::getenv("PGPORT");
        const std::string path = std::string(host ? host : "/tmp") + "/.s.PGSQL." + (port ? port : "5432");
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    void serve() {
        std::vector<Pair> pairs;
        while (!stop_) {
            std::vector<pollfd> fds{{accepting_ ? listener_ : -1, POLLIN, 0}};
            for (const Pair& p : pairs) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
            if ((fds[0].revents & POLLIN) != 0) {
                Pair p;
                p.client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                p.server = upstream();
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    p.hold = hold_;
                    p.marker = marker_;
                }
                if (p.client >= 0 && p.server >= 0) {
                    pairs.push_back(p);
                } else {
                    if (p.client >= 0) ::close(p.client);
                    if (p.server >= 0) ::close(p.server);
                }
                continue;  // the list of descriptors changed
            }
            for (size_t i = 0; i < pairs.size(); ++i) {
                Pair& p = pairs[i];
                bool closed = false;
                for (const bool fromClient : {true, false}) {
                    const pollfd& fd = fds[1 + 2 * i + (fromClient ? 0 : 1)];
                    if ((fd.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
                    char buffer[65536];
                    const ssize_t got = ::read(fromClient ? p.client : p.server, buffer, sizeof buffer);
                    if (got <= 0) {
                        closed = true;
                        break;
                    }
                    const std::string_view data(buffer, static_cast<size_t>(got));
                    if (fromClient && !p.met && p.hold != Hold::Nothing && data.find(p.marker) != std::string_view::npos) {
                        p.met = true;
                        held_ = true;
                    }
                    const bool drop = p.met && (fromClient ? p.hold == Hold::Request : p.hold == Hold::Answer);
                    if (!drop) {
                        const int to = fromClient ? p.server : p.client;
                        for (ssize_t sent = 0; sent < got;) {
                            const ssize_t n = ::write(to, buffer + sent, static_cast<size_t>(got - sent));
                            if (n <= 0) break;
                            sent += n;
                        }
                    }
                }
                // A client that goes takes its server connection along,
                // unless the answer is held: the server side stays as it
                // is, the way a lost answer leaves it.
                if (closed) {
                    ::close(p.client);
                    if (!(p.met && p.hold == Hold::Answer)) {
                        ::close(p.server);
                    } else {
                        lingering_.push_back(p.server);
                    }
                    pairs.erase(pairs.begin() + static_cast<long>(i));
                    break;
                }
            }
        }
        for (const Pair& p : pairs) {
            ::close(p.client);
            ::close(p.server);
        }
        for (int fd : lingering_) ::close(fd);
    }

    std::string folder_;
    std::string path_;
    int port_;
    int listener_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> accepting_{true};
    std::atomic<bool> held_{false};
    std::mutex mutex_;
    Hold hold_ = Hold::Nothing;
    std::string marker_;
    std::vector<int> lingering_;
};

}  // namespace postgres_test
