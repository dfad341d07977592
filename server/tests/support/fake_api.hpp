#pragma once
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvanta::testing {

// A stand-in for another service's HTTP API on loopback (a payment or AI provider): answers each
// request with the status and body it was given, after the given delay, and keeps what it
// received. One request at a time.
class FakeApi {
 public:
  using Request = boost::beast::http::request<boost::beast::http::string_body>;

  FakeApi() : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
    thread_ = std::thread([this] { serve(); });
  }
  ~FakeApi() {
    stopping_ = true;
    boost::system::error_code ignored;
    boost::asio::ip::tcp::socket wake(io_);
    wake.connect(acceptor_.local_endpoint(), ignored);
    thread_.join();
  }
  FakeApi(const FakeApi&) = delete;
  FakeApi& operator=(const FakeApi&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()); }
  void answer(int status, std::string body, std::chrono::milliseconds delay = {}) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
    delay_ = delay;
  }
  std::vector<Request> received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  void serve() {
    namespace http = boost::beast::http;
    while (!stopping_) {
      boost::asio::ip::tcp::socket socket(io_);
      boost::system::error_code ec;
      acceptor_.accept(socket, ec);
      if (ec || stopping_) return;
      boost::beast::flat_buffer buffer;
      Request request;
      http::read(socket, buffer, request, ec);
      if (ec) continue;
      http::response<http::string_body> response;
      std::chrono::milliseconds delay{};
      {
        std::lock_guard lock(mutex_);
        received_.push_back(request);
        response.result(status_);
        response.body() = body_;
        delay = delay_;
      }
      std::this_thread::sleep_for(delay);
      response.set(http::field::content_type, "application/json");
      response.prepare_payload();
      http::write(socket, response, ec);
    }
  }

  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::thread thread_;
  std::atomic<bool> stopping_ = false;
  std::mutex mutex_;
  int status_ = 200;
  std::string body_;
  std::chrono::milliseconds delay_{};
  std::vector<Request> received_;
};

}  // namespace orvanta::testing
