// The GUI shell's handle that the UI thread and the worker threads share.
// request_repaint and send_window_command may be called from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace zembril {

enum class WindowCommand { Minimise, Restore, Focus };

// A texture owned by the GUI renderer; released when the last reference goes.
class Texture {
 public:
  virtual ~Texture() = default;
  // The toolkit's texture id (ImTextureID).
  virtual void* id() const = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
};

class GuiContext {
 public:
  virtual ~GuiContext() = default;
  // Asks for one more frame to be drawn soon; wakes the event loop.
  virtual void request_repaint() = 0;
  // Queues a window command for the UI thread and wakes the event loop.
  virtual void send_window_command(WindowCommand command) = 0;
  // Makes a texture from straight-alpha RGBA pixels with nearest filtering and clamped edges.
  // UI thread only. Null when the renderer cannot make one.
  virtual std::shared_ptr<Texture> create_texture(std::span<const std::uint8_t> rgba, int width,
                                                  int height) = 0;
};

}  // namespace zembril
