#pragma once

#include <functional>
#include <memory>
#include <string>

namespace standin {

struct StandinOptions {
    std::string dataDir;
    std::string host = "127.0.0.1";  // a loopback address only
    int port = 0;                    // 0: ephemeral
    // Receives one line per request (method, path, status); never a form body, a query, a password or a key.
    std::function<void(const std::string&)> requestLog = nullptr;
};

// A stand-in for the app's own web server on loopback, for trying the app on one machine: the four
// scripts of the web API over the demo data, the messages files under "/uploads/idiomas/", the demo
// media under "/uploads/media/", the 3D-model hosting service's API for the demo model under
// "/model-service/", and the directions ("/directions/json") and walking-directions
// ("/walking/directions/v5/mapbox/walking/") services for the demo routes.
class StandinServer {
  public:
    // Loads the demo data; throws std::runtime_error with a clear message on bad data or a host that is
    // not a loopback address.
    explicit StandinServer(StandinOptions options);
    StandinServer(const StandinServer&) = delete;
    StandinServer& operator=(const StandinServer&) = delete;
    ~StandinServer();

    // Listens in its own thread; connections are accepted when it returns. Throws when it cannot listen.
    void start();
    int port() const;
    void stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace standin
