// The GUI shell on GLFW + OpenGL 3 with Dear ImGui's GLFW and OpenGL 3 backends.
#define GLFW_INCLUDE_NONE
#include "platform/gui_shell.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <bitset>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "common/fatal.h"

namespace zembril {

namespace {

std::string last_glfw_error;

void on_glfw_error(int /*code*/, const char* description) {
  last_glfw_error = description ? description : "unknown GLFW error";
}

std::string glfw_failure(const char* what) {
  return last_glfw_error.empty() ? std::string(what) : std::string(what) + ": " + last_glfw_error;
}

// Texture names whose last reference went. A texture can be dropped while the frame being
// built still draws it (a skin reloaded by a click), so names are deleted only after that
// frame was rendered.
class TextureGraveyard {
 public:
  void bury(GLuint name) {
    std::lock_guard lock(mutex_);
    names_.push_back(name);
  }
  // UI thread, with the GL context current, after rendering.
  void flush() {
    std::lock_guard lock(mutex_);
    if (names_.empty()) return;
    glDeleteTextures(static_cast<GLsizei>(names_.size()), names_.data());
    names_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<GLuint> names_;
};

// A texture in the OpenGL renderer; its name is deleted after the frame it was dropped in.
class GlTexture : public Texture {
 public:
  GlTexture(GLuint name, int width, int height, std::shared_ptr<TextureGraveyard> graveyard)
      : name_(name), width_(width), height_(height), graveyard_(std::move(graveyard)) {}
  ~GlTexture() override { graveyard_->bury(name_); }
  void* id() const override { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(name_)); }
  int width() const override { return width_; }
  int height() const override { return height_; }

 private:
  GLuint name_;
  int width_, height_;
  std::shared_ptr<TextureGraveyard> graveyard_;
};

// The handle workers share: repaint flag and window commands, drained by the UI thread.
class ShellGuiContext : public GuiContext {
 public:
  void request_repaint() override {
    repaint_.store(true);
    wake();
  }

  void send_window_command(WindowCommand command) override {
    {
      std::lock_guard lock(mutex_);
      commands_.push_back(command);
    }
    wake();
  }

  std::shared_ptr<Texture> create_texture(std::span<const std::uint8_t> rgba, int width,
                                          int height) override {
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4)
      return nullptr;
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) return nullptr;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    if (glGetError() != GL_NO_ERROR) {
      glDeleteTextures(1, &name);
      return nullptr;
    }
    return std::make_shared<GlTexture>(name, width, height, graveyard_);
  }

  // UI thread, after rendering: deletes the textures dropped since the last call.
  void delete_dropped_textures() { graveyard_->flush(); }

  // UI thread: whether a repaint was asked for since the last call.
  bool take_repaint() { return repaint_.exchange(false); }

  std::vector<WindowCommand> take_commands() {
    std::lock_guard lock(mutex_);
    return std::exchange(commands_, {});
  }

  // After this, workers' requests no longer touch GLFW (it is about to be terminated).
  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }

 private:
  void wake() {
    std::lock_guard lock(mutex_);
    if (!closed_) glfwPostEmptyEvent();
  }

  std::atomic<bool> repaint_{false};
  std::shared_ptr<TextureGraveyard> graveyard_ = std::make_shared<TextureGraveyard>();
  std::mutex mutex_;
  std::vector<WindowCommand> commands_;
  bool closed_ = false;
};

// Input and window events that call for a frame. Dear ImGui's backend chains to these.
int events_seen = 0;
void on_event_key(GLFWwindow*, int, int, int, int) {
  ++events_seen;
}
void on_event_char(GLFWwindow*, unsigned int) {
  ++events_seen;
}
void on_event_mouse_button(GLFWwindow*, int, int, int) {
  ++events_seen;
}
void on_event_cursor(GLFWwindow*, double, double) {
  ++events_seen;
}
void on_event_scroll(GLFWwindow*, double, double) {
  ++events_seen;
}
void on_event_enter(GLFWwindow*, int) {
  ++events_seen;
}
void on_event_focus(GLFWwindow*, int) {
  ++events_seen;
}
void on_event_refresh(GLFWwindow*) {
  ++events_seen;
}
void on_event_size(GLFWwindow*, int, int) {
  ++events_seen;
}
void on_event_iconify(GLFWwindow*, int) {
  ++events_seen;
}

// Dear ImGui 1.86 keeps only whether a key is down, read once a frame: a key pressed and
// released between two frames (a quick tap while frames are slow) would never be seen. Such a
// release waits until a frame has seen the press.
std::bitset<GLFW_KEY_LAST + 1> pressed_since_frame;
struct HeldRelease {
  int key, scancode, mods;
};
std::vector<HeldRelease> held_releases;

void on_key(GLFWwindow* window, int key, int scancode, int action, int mods) {
  const bool known = key >= 0 && key <= GLFW_KEY_LAST;
  if (known && action == GLFW_RELEASE && pressed_since_frame[key]) {
    held_releases.push_back({key, scancode, mods});
    ++events_seen;
    return;
  }
  if (known && action == GLFW_PRESS) pressed_since_frame[key] = true;
  ImGui_ImplGlfw_KeyCallback(window, key, scancode, action, mods);
}

// After a frame: the releases it held back reach the toolkit for the next one.
void release_held_keys(GLFWwindow* window) {
  pressed_since_frame.reset();
  for (const HeldRelease& r : held_releases)
    ImGui_ImplGlfw_KeyCallback(window, r.key, r.scancode, GLFW_RELEASE, r.mods);
  held_releases.clear();  // keeps its capacity
}

void install_event_callbacks(GLFWwindow* window) {
  glfwSetKeyCallback(window, on_event_key);
  glfwSetCharCallback(window, on_event_char);
  glfwSetMouseButtonCallback(window, on_event_mouse_button);
  glfwSetCursorPosCallback(window, on_event_cursor);
  glfwSetScrollCallback(window, on_event_scroll);
  glfwSetCursorEnterCallback(window, on_event_enter);
  glfwSetWindowFocusCallback(window, on_event_focus);
  glfwSetWindowRefreshCallback(window, on_event_refresh);
  glfwSetFramebufferSizeCallback(window, on_event_size);
  glfwSetWindowIconifyCallback(window, on_event_iconify);
}

void run_window_command(GLFWwindow* window, WindowCommand command) {
  switch (command) {
    case WindowCommand::Minimise:
      glfwIconifyWindow(window);
      break;
    case WindowCommand::Restore:
      glfwRestoreWindow(window);
      break;
    case WindowCommand::Focus:
      glfwFocusWindow(window);
      break;
  }
}

// The time between two frames: the display's refresh period, 60 Hz when it tells none.
std::chrono::nanoseconds frame_period() {
  int refresh = 0;
  if (GLFWmonitor* monitor = glfwGetPrimaryMonitor())
    if (const GLFWvidmode* mode = glfwGetVideoMode(monitor)) refresh = mode->refreshRate;
  if (refresh <= 0 || refresh > 500) refresh = 60;
  return std::chrono::nanoseconds(1'000'000'000LL / refresh);
}

void draw_frame(GLFWwindow* window, ShellApp& app, const std::shared_ptr<GuiContext>& gui,
                ShellGuiContext& shell) {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplGlfw_NewFrame();
  ImGui::NewFrame();
  try {
    app.update(gui);
  } catch (const std::exception& e) {
    fatal_exit(e.what());
  } catch (...) {
    fatal_exit("unknown exception in a frame");
  }
  ImGui::Render();
  int width = 0, height = 0;
  glfwGetFramebufferSize(window, &width, &height);
  glViewport(0, 0, width, height);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  shell.delete_dropped_textures();
  glfwSwapBuffers(window);
}

// Frames wanted after an input or window event: ImGui settles hover and release states over
// a second frame.
constexpr int FRAMES_PER_EVENT = 2;

// Between frames: a grown font atlas goes to the renderer as a new texture.
bool refresh_font_texture(const WindowOptions& options) {
  if (!options.refresh_fonts || !options.refresh_fonts(*ImGui::GetIO().Fonts)) return false;
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  ImGui_ImplOpenGL3_CreateFontsTexture();
  return true;
}

void frame_loop(GLFWwindow* window, ShellApp& app, const std::shared_ptr<ShellGuiContext>& gui,
                const WindowOptions& options) {
  using Clock = std::chrono::steady_clock;
  const auto period = frame_period();
  Clock::time_point last_frame = Clock::now() - period;
  int frames_wanted = FRAMES_PER_EVENT;  // the first frame, when the window is first shown
  std::shared_ptr<GuiContext> handle = gui;

  while (!glfwWindowShouldClose(window)) {
    for (WindowCommand command : gui->take_commands()) run_window_command(window, command);
    if (gui->take_repaint()) frames_wanted = std::max(frames_wanted, 1);
    if (events_seen > 0) {
      events_seen = 0;
      frames_wanted = FRAMES_PER_EVENT;
    }
    if (glfwGetWindowAttrib(window, GLFW_ICONIFIED)) {
      // No frames while minimised; requests made now are served once it is shown again.
      glfwWaitEvents();
      continue;
    }
    if (frames_wanted == 0) {
      glfwWaitEvents();
      continue;
    }
    // Pace frames to the display: swapping need not wait for vertical sync (Xvfb does not).
    auto now = Clock::now();
    if (now < last_frame + period) {
      auto rest = std::chrono::duration<double>(last_frame + period - now).count();
      glfwWaitEventsTimeout(rest);
      continue;
    }
    last_frame = now;
    --frames_wanted;
    draw_frame(window, app, handle, *gui);
    release_held_keys(window);
    // The frame drew the replacement glyph for characters new to the atlas: once more with them.
    if (refresh_font_texture(options)) frames_wanted = std::max(frames_wanted, 1);
    glfwPollEvents();
  }
}

}  // namespace

std::expected<void, std::string> run_gui_shell(const WindowOptions& options,
                                               const CreateApp& create_app) {
  // Without a GPU, Mesa's software rasteriser spreads every frame over one thread per core;
  // while an install extracts on those cores, frames paced to the display then take them from
  // it. Two threads draw the window at its pace and leave the other cores to the work. A value
  // the user set stays; GPU drivers ignore it. Set before any thread of ours reads the
  // environment, and taken back once the driver has read it: the game inherits the
  // environment the launcher was given, not this.
  const bool rasteriser_threads_set = std::getenv("LP_NUM_THREADS") != nullptr;
  if (!rasteriser_threads_set) ::setenv("LP_NUM_THREADS", "2", /*overwrite=*/0);
  // Rasterising the glyphs needs no window: it runs beside the window system's start.
  ImFontAtlas atlas;
  std::jthread font_builder([&atlas, &options] {
    if (options.add_fonts) options.add_fonts(atlas);
    unsigned char* pixels = nullptr;
    int atlas_width = 0, atlas_height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &atlas_width, &atlas_height);  // builds the atlas
  });

  last_glfw_error.clear();
  glfwSetErrorCallback(on_glfw_error);
  if (!glfwInit()) return std::unexpected(glfw_failure("cannot start the window system"));

  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  GLFWwindow* window =
      glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
  if (!window) {
    auto error = glfw_failure("cannot open the window");
    glfwTerminate();
    return std::unexpected(error);
  }
  glfwSetWindowSizeLimits(window, options.min_width, options.min_height, GLFW_DONT_CARE,
                          GLFW_DONT_CARE);
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);
  if (!rasteriser_threads_set) ::unsetenv("LP_NUM_THREADS");

  IMGUI_CHECKVERSION();
  font_builder.join();
  ImGui::CreateContext(&atlas);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the window or the interface is kept between runs
  io.LogFilename = nullptr;

  install_event_callbacks(window);
  events_seen = 0;
  bool renderer_ready =
      ImGui_ImplGlfw_InitForOpenGL(window, true) && ImGui_ImplOpenGL3_Init("#version 130");
  // The backend's key callback, reached through ours (it still chains to on_event_key).
  glfwSetKeyCallback(window, on_key);
  if (!renderer_ready) {
    ImGui::DestroyContext();
    glfwDestroyWindow(window);
    glfwTerminate();
    return std::unexpected(std::string("cannot set up the OpenGL renderer"));
  }

  auto gui = std::make_shared<ShellGuiContext>();
  {
    std::unique_ptr<ShellApp> app;
    try {
      app = create_app(gui);
      frame_loop(window, *app, gui, options);
    } catch (const std::exception& e) {
      fatal_exit(e.what());
    }
    // The application goes first: its textures belong to this renderer.
  }
  gui->delete_dropped_textures();
  gui->close();
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  ImGui::DestroyContext();
  glfwDestroyWindow(window);
  glfwTerminate();
  return {};
}

}  // namespace zembril
