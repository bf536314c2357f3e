// The install thread: progress and outcome reach the slot's job only while there is one, a
// repaint follows every report, and a job never stays in progress.
#include "game/install_thread.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <chrono>
#include <thread>

#include "support/recording_gui_context.h"
#include "support/temp_dir.h"
#include "support/test_ca.h"
#include "support/test_https_server.h"
#include "support/test_zip.h"
#include "versions/install.h"

namespace zembril {
namespace {

using namespace std::chrono_literals;

// The options of each transfer here: the extra CA file is the shared test one, so the HTTPS test
// server can be verified like a real host, and a stall limit of 300 ms keeps a transfer that stops
// moving from holding up the test.
HttpOptions test_options() {
  HttpOptions options;
  options.extra_ca_file = test::shared_test_certificates().ca_file.string();
  options.stall_timeout = 300ms;
  return options;
}

// Serves one archive over HTTPS and describes it in release_, whose size and digest are taken from
// the very bytes served, so an install of release_ as it stands passes its checks. A test that
// needs a failure alters a copy of release_ and leaves the server alone.
class InstallThread : public ::testing::Test {
 protected:
  InstallThread() {
    test::ZipEntry big = test::zip_file("data.bin", "");
    big.generated = test::GeneratedContent{200000, 3, false};
    // Stored rather than compressed, so the archive stays longer than 200000 bytes; 200000 / 65536
    // is just over 3, hence the four chunks or more that the repaint counts rely on.
    big.method = test::ZipMethod::Store;
    archive_ = test::zip_bytes({test::zip_file("zembril.exe", "game", 0755), big});
    server_.on_get("/game.zip", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(archive_, "application/zip");
    });
    server_.start();
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_Digest sets length to the 32 bytes of a SHA-256, and the span below covers just those,
    // not the whole EVP_MAX_MD_SIZE buffer.
    EVP_Digest(archive_.data(), archive_.size(), value, &length, EVP_sha256(), nullptr);
    release_ = Release{"2.0", server_.url("/game.zip"), digest_to_hex(std::span(value, length)),
                       archive_.size(), ""};
  }

  // The job as it stands before the thread's first report: in progress, nothing downloaded, and
  // the total taken from the release.
  static InstallJob fresh_job(const Release& release) {
    return InstallProgress{release.version, InstallInProgress{}, 0, release.size};
  }

  // Waits until the detached thread has reported its last repaint.
  bool wait_for_repaints(int at_least) {
    // The steady clock is not moved by changes of the system time; past the 10 s the wait gives
    // false, so a lost repaint fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (gui_->repaints() < at_least) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  test::TempDir home_;
  test::TestHttpsServer server_;
  std::string archive_;
  Release release_;
  std::shared_ptr<test::RecordingGuiContext> gui_ = std::make_shared<test::RecordingGuiContext>();
};

TEST_F(InstallThread, SuccessEndsTheJobDoneWithFullProgress) {
  SharedSlot<InstallJob> slot(fresh_job(release_));
  // Called directly, the thread's body runs to its end on the test's own thread, so the slot and
  // the repaint count are final on return and need no wait.
  install_thread_main(home_.path(), release_, slot, gui_, test_options());
  const InstallJob job = slot.snapshot();
  ASSERT_TRUE(job);
  EXPECT_TRUE(std::holds_alternative<InstallDone>(job->outcome));
  EXPECT_EQ(job->downloaded, archive_.size());
  EXPECT_EQ(job->total, archive_.size());
  // One repaint per chunk (at least four of 64 KiB here) and one for the outcome.
  EXPECT_GE(gui_->repaints(), 5);
  EXPECT_TRUE(std::filesystem::is_regular_file(home_.path() / "versions/2.0/zembril.exe"));
}

TEST_F(InstallThread, FailureEndsTheJobWithItsMessage) {
  Release bad = release_;
  // As long as a real SHA-256 in hexadecimal but not the archive's: the download itself completes
  // and the failure comes from comparing the digests.
  bad.sha256 = std::string(64, 'f');
  SharedSlot<InstallJob> slot(fresh_job(bad));
  install_thread_main(home_.path(), bad, slot, gui_, test_options());
  const InstallJob job = slot.snapshot();
  ASSERT_TRUE(job);
  ASSERT_TRUE(std::holds_alternative<InstallFailed>(job->outcome));
  EXPECT_EQ(std::get<InstallFailed>(job->outcome).message,
            "L'archive téléchargée est abîmée (son empreinte ne correspond pas) : réessaie.");
}

TEST_F(InstallThread, AnEmptySlotStaysEmptyButRepaintsAreStillAsked) {
  SharedSlot<InstallJob> slot;
  install_thread_main(home_.path(), release_, slot, gui_, test_options());
  EXPECT_FALSE(slot.snapshot().has_value());
  // The same five as with a job: four chunks and the outcome. Asking for a repaint does not depend
  // on the slot holding anything.
  EXPECT_GE(gui_->repaints(), 5);
}

TEST_F(InstallThread, DetachedThreadReportsWithoutBeingJoined) {
  SharedSlot<InstallJob> slot(fresh_job(release_));
  start_install_thread(home_.path(), release_, slot, gui_, test_options());
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::holds_alternative<InstallInProgress>(slot.snapshot()->outcome)) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the job stayed in progress";
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(std::holds_alternative<InstallDone>(slot.snapshot()->outcome));
  // The repaint after the outcome comes just after the slot is unlocked.
  EXPECT_TRUE(wait_for_repaints(5));
}

TEST(OnProgress, StoresBothNumbersOnlyIntoAJob) {
  test::RecordingGuiContext gui;
  SharedSlot<InstallJob> slot(InstallProgress{"1.0", InstallInProgress{}, 0, 100});
  // Both numbers differ from the job's 0 and 100, so storing the downloaded count alone would
  // leave the total at 100 and fail.
  on_progress(slot, gui, 150, 150);
  EXPECT_EQ(slot.snapshot()->downloaded, 150u);
  EXPECT_EQ(slot.snapshot()->total, 150u);
  SharedSlot<InstallJob> empty;
  on_progress(empty, gui, 10, 100);
  EXPECT_FALSE(empty.snapshot().has_value());
  // One repaint for the call with a job, one for the call on the empty slot.
  EXPECT_EQ(gui.repaints(), 2);
}

}  // namespace
}  // namespace zembril
