// The release list fetched from a real loopback HTTPS server, the release-fetch thread and
// the snapshots that the UI takes of the release slot.
#include "versions/release_list_fetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

#include "launcher/release_fetch_thread.h"
#include "support/env_override.h"
#include "support/gzip.h"
#include "support/peak_memory.h"
#include "support/recording_gui_context.h"
#include "support/stall_server.h"
#include "support/test_https_server.h"
#include "versions/release_list_snapshot.h"
#include "versions/version_rules.h"

namespace zembril {
namespace {

using namespace std::chrono_literals;
using test::TestHttpsServer;

// The two prefixes separate a list that could not be obtained from one that arrived but could not
// be parsed. The tests check the prefix because the rest of the message varies.
constexpr std::string_view UNAVAILABLE = "Liste des versions indisponible : ";
constexpr std::string_view UNREADABLE = "Liste des versions illisible : ";

// Mixes the two accepted record forms, an object and an array, each with and without notes across
// the valid records. "beta" is not a numeric version and must be dropped, and the order is not the
// sorted one.
const std::string LIST =
    R"([{"version":"1.9","url":"https://h/1.9.zip","sha256":"aa","size":10,"notes":"neuf"},)"
    R"(["1.10","https://h/1.10.zip","bb",20],)"
    R"({"version":"beta","url":"u","sha256":"s","size":1},)"
    R"(["1.01","https://h/1.01.zip","cc",30,"un"]])";

// What LIST must give: 1.10, 1.9, 1.01, since the second parts compare as the numbers 10, 9 and 1.
// Missing notes become an empty text, and "1.01" keeps its written form.
const ReleaseList LIST_RECORDS = {{"1.10", "https://h/1.10.zip", "bb", 20, ""},
                                  {"1.9", "https://h/1.9.zip", "aa", 10, "neuf"},
                                  {"1.01", "https://h/1.01.zip", "cc", 30, "un"}};

HttpOptions test_options() {
  HttpOptions options;
  // The loopback server's certificate is signed by a test authority that the system does not know,
  // so HTTPS to it works only with this file added.
  options.extra_ca_file = test::shared_test_certificates().ca_file.string();
  options.connect_timeout = 2s;
  options.stall_timeout = 2s;
  return options;
}

// A list that is exactly `size` bytes long: LIST padded with trailing white space.
std::string padded_list(std::size_t size) {
  std::string text = LIST;
  // White space after the closing bracket is valid JSON, so the padding changes the size and not
  // the records. The size must be at least that of LIST, because resize would otherwise cut the
  // text.
  text.resize(size, ' ');
  return text;
}

class ReleaseListFetch : public ::testing::Test {
 protected:
  ReleaseListFetch() {
    // A proxy set in the developer's environment could draw the loopback requests away from the
    // test server.
    test::unset_proxy_variables(env_);
    // The handler reads the members when a request arrives, so a test can change body_,
    // content_type_ or gzip_ between two fetches without registering it again.
    server_.on_get("/versions.json", [this](const httplib::Request&, httplib::Response& response) {
      response.set_content(body_, content_type_);
      if (gzip_) {
        response.set_header("Content-Encoding", "gzip");
        // Replaces the plain body that set_content stored; the content type set with it stays.
        response.body = test::gzip_compress(body_);
      }
    });
    server_.on_get(R"(/hop/(\d+)/versions.json)", [](const httplib::Request& request,
                                                     httplib::Response& response) {
      // The number in the path is how many redirects are left: /hop/3 leads to /hop/2, /hop/1 and
      // then /versions.json, three in all.
      const int left = std::stoi(request.matches[1]);
      response.set_redirect(left > 1 ? "/hop/" + std::to_string(left - 1) + "/versions.json"
                                     : "/versions.json");
    });
    // Sends the list request on to plain HTTP on the given local port.
    server_.on_get(R"(/to-plain-(\d+)/versions.json)",
                   [](const httplib::Request& request, httplib::Response& response) {
                     response.set_redirect("http://127.0.0.1:" + std::string(request.matches[1]) +
                                           "/versions.json");
                   });
    // Started after the handlers are registered, so a request cannot arrive before its route
    // exists.
    server_.start();
  }

  // Without an argument the fixture's own server is asked. The path /versions.json is added by the
  // fetch itself, so a base such as /hop/10 becomes /hop/10/versions.json.
  std::expected<ReleaseList, std::string> fetch(const std::string& base = "") {
    return fetch_release_list(base.empty() ? server_.base_url() : base, test_options());
  }

  test::EnvOverride env_;
  TestHttpsServer server_;
  std::string body_ = LIST;
  std::string content_type_ = "application/json";
  bool gzip_ = false;
};

TEST_F(ReleaseListFetch, LoadsFiltersAndSortsNewestFirst) {
  auto list = fetch();
  ASSERT_TRUE(list.has_value()) << list.error();
  EXPECT_EQ(*list, LIST_RECORDS);
}

TEST_F(ReleaseListFetch, GzipBodyIsDecoded) {
  gzip_ = true;
  auto list = fetch();
  ASSERT_TRUE(list.has_value()) << list.error();
  EXPECT_EQ(*list, LIST_RECORDS);
}

TEST_F(ReleaseListFetch, RequestFailuresMakeTheListUnavailable) {
  struct Case {
    const char* name;
    std::string base;
  };
  TestHttpsServer untrusted(TestHttpsServer::Certificate::Untrusted);
  // Serves a valid list, so the certificate is the one reason left for this fetch to fail.
  untrusted.on_get("/versions.json", [](const auto&, auto& response) {
    response.set_content(LIST, "application/json");
  });
  untrusted.start();
  for (const Case& c :
       {Case{"404", server_.url("/missing")}, Case{"eleven redirects", server_.url("/hop/11")},
        Case{"untrusted certificate", untrusted.base_url()}}) {
    SCOPED_TRACE(c.name);
    auto list = fetch(c.base);
    ASSERT_FALSE(list.has_value());
    EXPECT_TRUE(list.error().starts_with(UNAVAILABLE)) << list.error();
  }
  // The other side of the limit: ten redirects are followed, while the eleven above are refused.
  auto ten = fetch(server_.url("/hop/10"));
  ASSERT_TRUE(ten.has_value()) << ten.error();
  EXPECT_EQ(*ten, LIST_RECORDS);
}

TEST_F(ReleaseListFetch, NeverLeavesHttpsForPlainHttpButAPlainBaseStillLoads) {
  test::TestHttpServer plain;
  // The plain server does hold a good list. If the redirect were followed the fetch would succeed,
  // so the failure shows that the step down from HTTPS was refused.
  plain.on_get("/versions.json", [](const auto&, httplib::Response& response) {
    response.set_content(LIST, "application/json");
  });
  plain.start();
  auto downgraded = fetch(server_.url("/to-plain-" + std::to_string(plain.port())));
  ASSERT_FALSE(downgraded.has_value());
  EXPECT_TRUE(downgraded.error().starts_with(UNAVAILABLE)) << downgraded.error();
  // A test build's release server may be plain HTTP from the start.
  auto plain_base = fetch(plain.base_url());
  ASSERT_TRUE(plain_base.has_value()) << plain_base.error();
  EXPECT_EQ(*plain_base, LIST_RECORDS);
}

TEST_F(ReleaseListFetch, UnusableProxyVariablesArePassedOver) {
  // One value that is no proxy address and one with a scheme that an HTTP client cannot use as a
  // proxy. Both are ignored and the request goes directly to the server.
  env_.set("ALL_PROXY", ":::bad");
  env_.set("HTTPS_PROXY", "ftp://127.0.0.1:21");
  auto list = fetch();
  ASSERT_TRUE(list.has_value()) << list.error();
  EXPECT_EQ(*list, LIST_RECORDS);
}

TEST(ReleaseListGzipBomb, StopsAtTenMebibytesOfDecodedText) {
  test::EnvOverride env;
  test::unset_proxy_variables(env);
  TestHttpsServer server;
  // 200 << 20 is 209715200 bytes of zeros, which compress to a small fraction of that. A limit on
  // the bytes received would let this through, so the decoded size is what has to be counted.
  const std::string bomb = test::gzip_zeros(std::size_t{200} << 20);
  server.on_get("/versions.json", [&](const auto&, httplib::Response& response) {
    response.set_header("Content-Encoding", "gzip");
    response.set_content(bomb, "application/json");
  });
  server.start();
  // Taken after the compressed body has been built and the server started, so their memory is not
  // counted as growth.
  const test::PeakMemory memory;
  const auto start = std::chrono::steady_clock::now();
  auto list = fetch_release_list(server.base_url(), test_options());
  ASSERT_FALSE(list.has_value());
  EXPECT_TRUE(list.error().starts_with(UNAVAILABLE)) << list.error();
  // 10485760 is 10 × 1024 × 1024, the limit in bytes as the message must state it.
  EXPECT_NE(list.error().find("10485760"), std::string::npos) << list.error();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  // The 10 MiB of text at most, never the 200 MiB of the whole body.
  EXPECT_LT(memory.growth(), test::memory_bound(std::size_t{64} << 20));
}

TEST_F(ReleaseListFetch, BodyOfTenMebibytesIsTheLimit) {
  // Exactly at the limit still loads; one byte more, 10485761, is refused. The refusal has the
  // "unavailable" prefix because the body is given up before it is parsed.
  body_ = padded_list(10485760);
  auto at_limit = fetch();
  ASSERT_TRUE(at_limit.has_value()) << at_limit.error();
  EXPECT_EQ(*at_limit, LIST_RECORDS);
  body_ = padded_list(10485761);
  auto over = fetch();
  ASSERT_FALSE(over.has_value());
  EXPECT_TRUE(over.error().starts_with(UNAVAILABLE)) << over.error();
}

TEST_F(ReleaseListFetch, InvalidUtf8InNotesDependsOnTheContentType) {
  // \xe9 and \xe8 are single bytes that are not valid UTF-8 in these places. A hex escape takes in
  // every hex digit after it, so the space and the "m" that follow are what end these two; a
  // letter from a to f would be absorbed.
  body_ = "[[\"1.0\",\"u\",\"s\",1,\"caf\xe9 cr\xe8me\"]]";
  content_type_ = "text/plain; charset=utf-8";
  auto repaired = fetch();
  ASSERT_TRUE(repaired.has_value()) << repaired.error();
  ASSERT_EQ(repaired->size(), 1u);
  // Each bad byte has been replaced by one character and the text around it is intact.
  EXPECT_EQ(repaired->front().notes, "caf? cr?me");
  // The same bytes declared as JSON are refused outright and not repaired, and the failure counts
  // as one of the request, not of the format.
  content_type_ = "application/json";
  auto refused = fetch();
  ASSERT_FALSE(refused.has_value());
  EXPECT_TRUE(refused.error().starts_with(UNAVAILABLE)) << refused.error();
}

TEST_F(ReleaseListFetch, BrokenFormatMakesTheListUnreadable) {
  // Valid JSON apart from "url" being given twice. The repeated field is an error even though both
  // values agree, and the message names it.
  body_ = R"([{"version":"1","url":"u","url":"u","sha256":"s","size":1}])";
  auto list = fetch();
  ASSERT_FALSE(list.has_value());
  EXPECT_TRUE(list.error().starts_with(UNREADABLE)) << list.error();
  EXPECT_NE(list.error().find("`url`"), std::string::npos);
}

TEST(ReleaseListStall, SilentServerFailsAfterTheStallLimit) {
  test::EnvOverride env;
  test::unset_proxy_variables(env);
  test::StallServer server;
  HttpOptions options = test_options();
  // Much shorter than the two-second connect timeout, so the elapsed time tells which of the two
  // limits ended the fetch.
  options.stall_timeout = 300ms;
  const auto start = std::chrono::steady_clock::now();
  auto list = fetch_release_list(server.base_url(), options);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  ASSERT_FALSE(list.has_value());
  EXPECT_TRUE(list.error().starts_with(UNAVAILABLE)) << list.error();
  // The 10 ms below the limit allow for timer rounding. The upper bound is loose so that a busy
  // machine does not fail the test.
  EXPECT_GE(elapsed, 290ms);
  EXPECT_LT(elapsed, 3s);
  // The request did reach the server, so the time was spent waiting for an answer and not for a
  // connection.
  EXPECT_TRUE(server.received().starts_with("GET /versions.json HTTP/1.1\r\n"));
}

// Records, at the moment of the repaint request, whether another thread can take the slot's
// lock (so the fetch thread had released it) and what it then holds.
class LockProbingGui : public test::RecordingGuiContext {
 public:
  // The slot is a shared handle: this copy refers to the same state that the fetch thread writes
  // to.
  explicit LockProbingGui(SharedSlot<ReleaseListState> slot) : slot_(std::move(slot)) {}
  void request_repaint() override {
    // Asked from a second thread, because request_repaint runs on the fetch thread, and a thread
    // cannot find out by locking whether it already holds that lock itself.
    auto probe = std::async(std::launch::async, [slot = slot_] { return slot.snapshot(); });
    const bool unlocked = probe.wait_for(2s) == std::future_status::ready;
    {
      std::lock_guard lock(mutex_);
      unlocked_at_repaint_ = unlocked;
      // Read only when the probe has finished; get() would otherwise block here with mutex_ held.
      if (unlocked) state_at_repaint_ = probe.get();
    }
    // Counted after the findings are stored. wait_for_repaint() wakes on the count, so the
    // opposite order could let the test read the default values.
    test::RecordingGuiContext::request_repaint();
    repainted_.notify_all();
  }
  bool wait_for_repaint() {
    std::unique_lock lock(mutex_);
    // The predicate covers a repaint that came before the wait began, as well as spurious wakeups.
    // The ten seconds keep a lost repaint from hanging the run.
    return repainted_.wait_for(lock, 10s, [this] { return repaints() > 0; });
  }
  bool unlocked_at_repaint() {
    std::lock_guard lock(mutex_);
    return unlocked_at_repaint_;
  }
  ReleaseListState state_at_repaint() {
    std::lock_guard lock(mutex_);
    return state_at_repaint_;
  }

 private:
  SharedSlot<ReleaseListState> slot_;
  std::mutex mutex_;
  std::condition_variable repainted_;
  bool unlocked_at_repaint_ = false;
  ReleaseListState state_at_repaint_;
};

TEST_F(ReleaseListFetch, ThreadStoresTheListThenRepaintsWithTheLockReleased) {
  SharedSlot<ReleaseListState> slot(ReleasesLoading{});
  auto gui = std::make_shared<LockProbingGui>(slot);
  // The snapshot's list can be dereferenced while loading too: it is an empty list, not a null
  // pointer, so the UI needs no special case.
  EXPECT_TRUE(release_list_snapshot(slot).releases->empty());  // while Loading
  EXPECT_TRUE(release_list_snapshot(slot).loading);

  start_release_fetch_thread(slot, gui, server_.base_url(), test_options());
  ASSERT_TRUE(gui->wait_for_repaint());
  // One repaint for the whole fetch, requested after the result is in the slot. Asking earlier
  // could draw a frame that still shows the loading state.
  EXPECT_EQ(gui->repaints(), 1);
  EXPECT_TRUE(gui->unlocked_at_repaint());
  ASSERT_TRUE(std::holds_alternative<ReleasesLoaded>(gui->state_at_repaint()));
  EXPECT_EQ(*std::get<ReleasesLoaded>(gui->state_at_repaint()).releases, LIST_RECORDS);

  // Every snapshot shares the one list read; nobody can change it.
  const ReleaseSnapshot first = release_list_snapshot(slot);
  const ReleaseSnapshot second = release_list_snapshot(slot);
  EXPECT_FALSE(first.loading);
  EXPECT_EQ(*first.releases, LIST_RECORDS);
  // Compares the pointers and not the lists, so equal copies would not pass.
  EXPECT_EQ(first.releases, second.releases);
  static_assert(std::is_const_v<SharedReleaseList::element_type>);
  EXPECT_EQ(*release_list_snapshot(slot).releases, LIST_RECORDS);
}

TEST_F(ReleaseListFetch, ThreadStoresFailedAndSnapshotsAreEmpty) {
  body_ = "not json";
  SharedSlot<ReleaseListState> slot(ReleasesLoading{});
  auto gui = std::make_shared<test::RecordingGuiContext>();
  // Runs the thread's function directly on the test's thread, so the result is in the slot when it
  // returns and no waiting is needed.
  release_fetch_thread_main(slot, gui, server_.base_url(), test_options());
  EXPECT_EQ(gui->repaints(), 1);
  const ReleaseListState state = slot.snapshot();
  ASSERT_TRUE(std::holds_alternative<ReleasesFailed>(state));
  EXPECT_TRUE(std::get<ReleasesFailed>(state).message.starts_with(UNREADABLE));
  EXPECT_TRUE(release_list_snapshot(slot).releases->empty());
  // A failed fetch and one still under way both give an empty list; this flag is what tells them
  // apart.
  EXPECT_FALSE(release_list_snapshot(slot).loading);
}

TEST(ReleaseListSnapshot, PoisonedSlotIsFatal) {
  SharedSlot<ReleaseListState> slot(ReleasesLoaded{LIST_RECORDS});
  try {
    // The exception leaves this block while the guard is alive. The guard's destruction during
    // unwinding marks the slot as poisoned, since the value may have been left half changed.
    auto guard = slot.lock();
    throw std::runtime_error("failed while holding the slot");
  } catch (const std::runtime_error&) {
  }
  // Reading a poisoned slot throws instead of passing on a value that may be broken.
  EXPECT_THROW(release_list_snapshot(slot), FatalError);
  // The fetch thread meeting that slot ends quietly, asking for nothing.
  auto gui = std::make_shared<test::RecordingGuiContext>();
  release_fetch_thread_main(slot, gui, "http://127.0.0.1:9", test_options());
  EXPECT_EQ(gui->repaints(), 0);
}

TEST(ReleaseListSnapshot, ASnapshotIsOneReferenceToTheListInTheSlot) {
  SharedSlot<ReleaseListState> slot(ReleasesLoading{});
  EXPECT_TRUE(release_list_snapshot(slot).releases->empty());

  // The texts are long, the hashes 64 characters each, so that an accidental copy would show up as
  // different addresses below.
  const ReleaseList list = {
      Release{"1.2.0", "https://releases.zembril.invalid/zembril-1.2.0.zip", std::string(64, 'a'),
              10, "## 1.2.0 — des notes assez longues\n"},
      Release{"1.1.0", "https://releases.zembril.invalid/zembril-1.1.0.zip", std::string(64, 'b'),
              9, ""}};
  *slot.lock() = ReleasesLoaded(list);
  const ReleaseSnapshot first = release_list_snapshot(slot);
  EXPECT_EQ(*first.releases, list);

  // A second snapshot of the same list copies nothing: the same elements, the same texts.
  const ReleaseSnapshot second = release_list_snapshot(slot);
  // Equal addresses of the elements, and on the next line of a text inside one, show that neither
  // the list nor its strings were copied.
  EXPECT_EQ(second.releases->data(), first.releases->data());
  EXPECT_EQ((*second.releases)[1].url.data(), (*first.releases)[1].url.data());
  // The lock is a temporary that lasts until the end of this statement, so it is released before
  // the slot is locked again below.
  EXPECT_EQ(std::get<ReleasesLoaded>(*slot.lock()).releases, first.releases);

  // A snapshot outlives the slot's next value.
  *slot.lock() = ReleasesFailed{"unavailable"};
  EXPECT_TRUE(release_list_snapshot(slot).releases->empty());
  // The snapshot holds its own reference, so the old list lives on after the slot has let go of
  // it, and a frame already being drawn can finish with it.
  EXPECT_EQ(*first.releases, list);
}

}  // namespace
}  // namespace zembril
