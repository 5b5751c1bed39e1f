#pragma once
// A slow network between the library and the relay: a TCP proxy on loopback that passes every
// byte on, in each direction, only a fixed time after it arrived, as a mobile network's round
// trip does. Each connection it accepts is carried to the target port on 127.0.0.1.
//
//   panelsim::RelayServer relay(panel);
//   panelsim::DelayProxy slow(relay.port(), std::chrono::seconds(1));   // a free port
//   ConnectToCP(LINK_LAN, slow.port(), "127.0.0.1", "1234", "0011AABBCCDD");

#include <chrono>
#include <thread>
#include <vector>

namespace panelsim {

class DelayProxy {
public:
    // Listens on 127.0.0.1 at a free port; throws std::runtime_error when it cannot.
    DelayProxy(int targetPort, std::chrono::milliseconds delay);
    ~DelayProxy();
    DelayProxy(const DelayProxy&) = delete;
    DelayProxy& operator=(const DelayProxy&) = delete;

    int port() const { return port_; }

private:
    struct Direction;
    struct Carried;
    void Serve();
    void Accept(std::vector<Carried>& carried);

    const int targetPort_;
    const std::chrono::milliseconds delay_;
    int listener_ = -1;
    int port_ = 0;
    int wakePipe_[2] = {-1, -1};  // written once by the destructor; the thread ends on it
    std::thread server_;
};

}  // namespace panelsim
