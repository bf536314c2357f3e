// A GuiContext for tests: records repaint requests, window commands and textures.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gui_context.h"

namespace zembril::test {

// Stands in for the window side of the GUI and keeps what the code under test asks of it, so that
// a test can check it afterwards. Repaint requests go to an atomic counter, while the window
// commands and the texture count share one mutex, so requests may come from one thread while
// another reads. Each texture owns a copy of its pixels.
class RecordingTexture : public Texture {
 public:
  RecordingTexture(std::vector<std::uint8_t> rgba, int w, int h)
      : rgba_(std::move(rgba)), w_(w), h_(h) {}
  // The address of the pixel copy serves as the handle, so it is valid only while this texture
  // lives.
  void* id() const override { return const_cast<std::uint8_t*>(rgba_.data()); }
  int width() const override { return w_; }
  int height() const override { return h_; }
  const std::vector<std::uint8_t>& pixels() const { return rgba_; }

 private:
  std::vector<std::uint8_t> rgba_;
  int w_, h_;
};

class RecordingGuiContext : public GuiContext {
 public:
  void request_repaint() override { repaints_.fetch_add(1); }
  void send_window_command(WindowCommand command) override {
    std::lock_guard lock(mutex_);
    commands_.push_back(command);
  }
  std::shared_ptr<Texture> create_texture(std::span<const std::uint8_t> rgba, int width,
                                          int height) override {
    // The pixels are copied before the lock is taken, so a large picture does not hold up other
    // callers.
    auto texture = std::make_shared<RecordingTexture>(
        std::vector<std::uint8_t>(rgba.begin(), rgba.end()), width, height);
    std::lock_guard lock(mutex_);
    textures_created_++;
    return texture;
  }

  int repaints() const { return repaints_.load(); }
  std::vector<WindowCommand> commands() const {
    // The caller gets a copy made under the lock.
    std::lock_guard lock(mutex_);
    return commands_;
  }
  int textures_created() const {
    std::lock_guard lock(mutex_);
    return textures_created_;
  }

 private:
  std::atomic<int> repaints_{0};
  mutable std::mutex mutex_;
  std::vector<WindowCommand> commands_;
  int textures_created_ = 0;
};

}  // namespace zembril::test
