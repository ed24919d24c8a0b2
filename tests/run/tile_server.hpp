// A tile server on 127.0.0.1 for the map page's tests: every
// /Z/X/Y.png is a generated PNG tile of 256 x 256 pixels, filled with one
// of two colours by X + Y (kTileColours) inside a darker frame; anything
// else is "404 Not Found". It notes every path asked for. POSIX only.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace traxgen::testing {

inline constexpr unsigned kTileColours[2] = {0xFFD8A8, 0xD0BFFF};

class TileServer {
 public:
  // Listens on a free port of 127.0.0.1. Throws std::runtime_error.
  TileServer();
  ~TileServer();
  TileServer(const TileServer&) = delete;
  TileServer& operator=(const TileServer&) = delete;

  int port() const { return port_; }
  // The template of the tiles: http://127.0.0.1:PORT/{z}/{x}/{y}.png
  std::string Template() const;
  // The paths asked for so far, in order.
  std::vector<std::string> Paths() const;

 private:
  void Serve();
  void Answer(int connection);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> paths_;
  std::thread thread_;
};

// A PNG of width x height pixels of one colour (0xRRGGBB) in a frame of
// another, frame pixels wide.
std::string PlainPng(int width, int height, unsigned colour, unsigned frameColour, int frame);

}  // namespace traxgen::testing
