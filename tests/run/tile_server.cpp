/*
 * Answers HTTP requests for map tiles with generated PNGs, on one background thread. The
 * constructor is already listening when it starts Serve, so a client can connect as soon as the
 * object exists. Serve takes one connection at a time and hands it to Answer, which notes the path
 * and sends a tile or a 404. The noted paths are shared with the caller's thread under mutex_, and
 * stop_ ends the loop.
 */
#include "run/tile_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <png.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <regex>
#include <stdexcept>

namespace traxgen::testing {

namespace {

// send may take only part of the bytes, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a hung-up client into an error return, where SIGPIPE would end the process.
void SendAll(int connection, const std::string& bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t n = ::send(connection, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (n <= 0) return;
    at += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::string PlainPng(int width, int height, unsigned colour, unsigned frameColour, int frame) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // With width 256 and frame 1, columns 0 and 255 are frame; a frame of 0 leaves none.
      const bool edge = x < frame || y < frame || x >= width - frame || y >= height - frame;
      const unsigned c = edge ? frameColour : colour;
      unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
      p[0] = static_cast<unsigned char>(c >> 16);
      p[1] = static_cast<unsigned char>(c >> 8);
      p[2] = static_cast<unsigned char>(c);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // Given no buffer, this call only finds the size that the second call needs.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
    throw std::runtime_error("cannot make a PNG");
  std::string png(size, '\0');
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr))
    throw std::runtime_error("cannot make a PNG");
  png.resize(size);
  return png;
}

TileServer::TileServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; getsockname below reads back which.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 64) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

TileServer::~TileServer() {
  // Set before the join, which would otherwise never return; the listener is closed only once
  // Serve has stopped polling it.
  stop_ = true;
  thread_.join();
  ::close(listener_);
}

std::string TileServer::Template() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/{z}/{x}/{y}.png";
}

std::vector<std::string> TileServer::Paths() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return paths_;
}

void TileServer::Serve() {
  while (!stop_) {
    pollfd p{listener_, POLLIN, 0};
    // The 50 ms limit lets an idle loop notice stop_.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int connection = ::accept(listener_, nullptr, nullptr);
    if (connection < 0) continue;
    Answer(connection);
    ::close(connection);
  }
}

void TileServer::Answer(int connection) {
  std::string request;
  char buffer[4096];
  // A request may arrive in pieces; the blank line ends its headers.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    pollfd p{connection, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return;
    const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  std::smatch m;
  static const std::regex line(R"(^GET (\S+) HTTP/1\.[01]\r\n)");
  static const std::regex tile(R"(^/(\d+)/(\d+)/(\d+)\.png$)");
  const std::string path = std::regex_search(request, m, line) ? m[1].str() : request.substr(0, 80);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Noted before the reply is sent, so a client holding its answer finds its path in Paths().
    paths_.push_back(path);
  }
  std::smatch t;
  if (!std::regex_match(path, t, tile)) {
    SendAll(connection, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    return;
  }
  // Tiles sharing a side differ in colour: /5/3/4 gives 7 % 2 = 1, /5/4/4 gives 0.
  const unsigned colour = kTileColours[(std::stoul(t[2]) + std::stoul(t[3])) % 2];
  const std::string png = PlainPng(256, 256, colour, 0x868E96, 1);
  SendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                          std::to_string(png.size()) +
                          "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + png);
}

}  // namespace traxgen::testing
