#pragma once
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvanta::testing {

// A stand-in for another service's HTTP API on loopback (a payment or AI provider): answers each
// request with the status and body it was given, after the given delay, and keeps what it
// received. Each connection is served on its own thread, so requests may overlap; held, it keeps
// every answer back until released.
class FakeApi {
 public:
  using Request = boost::beast::http::request<boost::beast::http::string_body>;

  FakeApi() : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
    thread_ = std::thread([this] { serve(); });
  }
  ~FakeApi() {
    release();
    stopping_ = true;
    boost::system::error_code ignored;
    boost::asio::ip::tcp::socket wake(io_);
    wake.connect(acceptor_.local_endpoint(), ignored);
    thread_.join();
    for (auto& connection : connections_) connection.join();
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
  // Keeps the answers back until release().
  void hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      held_ = false;
    }
    changed_.notify_all();
  }
  // Waits until `count` requests in all have arrived; false when they did not within a minute.
  bool wait_for_requests(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::minutes(1), [&] { return received_.size() >= count; });
  }

 private:
  void serve() {
    while (!stopping_) {
      auto socket = std::make_shared<boost::asio::ip::tcp::socket>(io_);
      boost::system::error_code ec;
      acceptor_.accept(*socket, ec);
      if (ec || stopping_) return;
      connections_.emplace_back([this, socket] { answer_on(*socket); });
    }
  }

  void answer_on(boost::asio::ip::tcp::socket& socket) {
    namespace http = boost::beast::http;
    boost::system::error_code ec;
    boost::beast::flat_buffer buffer;
    Request request;
    http::read(socket, buffer, request, ec);
    if (ec) return;
    http::response<http::string_body> response;
    std::chrono::milliseconds delay{};
    {
      std::unique_lock lock(mutex_);
      received_.push_back(request);
      changed_.notify_all();
      changed_.wait(lock, [&] { return !held_; });
      response.result(status_);
      response.body() = body_;
      delay = delay_;
    }
    std::this_thread::sleep_for(delay);
    response.set(http::field::content_type, "application/json");
    response.prepare_payload();
    http::write(socket, response, ec);
  }

  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::thread thread_;
  std::atomic<bool> stopping_ = false;
  std::vector<std::thread> connections_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  int status_ = 200;
  std::string body_;
  std::chrono::milliseconds delay_{};
  std::vector<Request> received_;
};

}  // namespace orvanta::testing
