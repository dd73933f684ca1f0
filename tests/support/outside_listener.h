#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace testsupport {

// A listening TCP socket on an address of this machine that is not loopback, which never accepts: a
// client that connects to it leaves a connection in its backlog, so the test can tell whether anything at
// all reached it.
class OutsideListener {
  public:
    OutsideListener() {
        const auto address = firstOutsideAddress();
        if (!address) return;
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in bound = *address;
        bound.sin_port = 0;
        socklen_t length = sizeof bound;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0 ||
            ::listen(fd_, 16) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
            close();
            return;
        }
        char host[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &bound.sin_addr, host, sizeof host);
        base_ = "http://" + std::string(host) + ":" + std::to_string(ntohs(bound.sin_port));
    }
    ~OutsideListener() { close(); }
    OutsideListener(const OutsideListener&) = delete;
    OutsideListener& operator=(const OutsideListener&) = delete;

    // False when this machine has no address off the loopback.
    bool available() const { return fd_ >= 0; }
    // "http://ADDRESS:PORT"
    const std::string& base() const { return base_; }
    // Whether a client has connected since the listener opened.
    bool reached() const {
        const int connection = ::accept(fd_, nullptr, nullptr);
        if (connection < 0) return false;
        ::close(connection);
        return true;
    }

  private:
    static std::optional<sockaddr_in> firstOutsideAddress() {
        ifaddrs* all = nullptr;
        if (::getifaddrs(&all) != 0) return std::nullopt;
        std::optional<sockaddr_in> found;
        for (const ifaddrs* entry = all; entry && !found; entry = entry->ifa_next) {
            if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
            const auto& address = *reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            if ((ntohl(address.sin_addr.s_addr) >> 24) != 127) found = address;
        }
        ::freeifaddrs(all);
        return found;
    }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    int fd_ = -1;
    std::string base_;
};

}  // namespace testsupport
