/*
 * Drives an engine frame by frame through the test harness and checks when its callbacks run:
 * lifecycle, deferred destruction, scene loads, coroutines, delayed calls and fixed steps. Small
 * components write labels or counts into storage the tests can read, and comparing whole sequences
 * catches a missing, extra or misplaced call. Step advances by frames and RunFor by seconds;
 * several requests made between steps take effect only during a later one. Storage that teardown
 * may still write to is declared before the harness, so that it is destroyed after it. The random
 * and signal tests at the end need no engine.
 */
#include "platform/engine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/harness.hpp"

namespace dl {
namespace {

using test::Harness;

// Records its lifecycle calls into a shared journal.
struct Recorder : Component {
    // The journal is held by reference and must outlive the component. The label tells several
    // recorders apart when they share one journal.
    explicit Recorder(std::vector<std::string>& journal, std::string label = "r")
        : journal(journal), label(std::move(label)) {}
    void Awake() override { journal.push_back(label + ".Awake"); }
    void OnEnable() override { journal.push_back(label + ".OnEnable"); }
    void Start() override { journal.push_back(label + ".Start"); }
    void Update() override { journal.push_back(label + ".Update"); }
    void LateUpdate() override { journal.push_back(label + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(label + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }
    std::vector<std::string>& journal;
    std::string label;
};

TEST(EngineLifecycle, RunsInOrderAndStartsBeforeFirstUpdate) {
    std::vector<std::string> j;  // outlives the engine, whose teardown still records
    Harness h;
    auto& obj = h.engine().CreateObject("A");
    obj.AddComponent<Recorder>(j);
    // Adding a component to an active object wakes and enables it inside AddComponent; Start is
    // left to the next frame.
    EXPECT_EQ(j, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    h.Step();
    EXPECT_EQ(j, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update",
                                           "r.LateUpdate"}));
    j.clear();
    obj.SetActive(false);
    // A frame passes while the object is inactive, so an Update that still reached it would appear
    // in the journal.
    h.Step();
    obj.SetActive(true);
    h.engine().Destroy(obj);
    EXPECT_EQ(h.engine().Find("A"), nullptr) << "an object being destroyed is not found";
    // Compared before the next Step: Destroy has hidden the object from Find, but OnDestroy has
    // not run yet.
    EXPECT_EQ(j, (std::vector<std::string>{"r.OnDisable", "r.OnEnable"}))
        << "no Start twice, no Awake twice";
    h.Step();
    EXPECT_EQ(j.back(), "r.OnDestroy");
}

TEST(EngineLifecycle, ObjectMadeDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        std::vector<std::string>* j = nullptr;
        // Limits the spawner to one child; a second one in the next frame would add its own lines
        // to the journal.
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            // The child is created in the middle of the update pass. It wakes on the spot, but its
            // Start and Update must not slip into the frame already running.
            engine().CreateObject("child").AddComponent<Recorder>(*j, "c");
        }
    };
    std::vector<std::string> j;  // outlives the engine, whose teardown still records
    Harness h;
    h.engine().CreateObject("s").AddComponent<Spawner>().j = &j;
    h.Step();
    EXPECT_EQ(j, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    h.Step();
    EXPECT_EQ(j, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.Start", "c.Update",
                                           "c.LateUpdate"}));
}

TEST(EngineLifecycle, BuildHoldsAwakeUntilEverythingExists) {
    struct Finder : Component {
        GameObject* found = nullptr;
        void Awake() override { found = engine().Find("later"); }
    };
    Harness h;
    Finder* f = nullptr;
    // Outside Build, Awake would run inside AddComponent, before "later" exists, and the lookup
    // would find nothing. Build runs the whole function first and wakes the components afterwards.
    h.engine().Build([&] {
        f = &h.engine().CreateObject("first").AddComponent<Finder>();
        h.engine().CreateObject("later");
    });
    ASSERT_NE(f->found, nullptr);
    EXPECT_EQ(f->found->name(), "later");
}

TEST(EngineLifecycle, InactiveObjectAwakesOnFirstActivationAndParentGatesChildren) {
    std::vector<std::string> j;  // outlives the engine, whose teardown still records
    Harness h;
    auto& parent = h.engine().CreateObject("p");
    parent.SetActive(false);
    // The child's own flag stays on; it is the parent's that keeps it inactive and holds back its
    // Awake.
    auto& child = h.engine().CreateObject("c", &parent);
    child.AddComponent<Recorder>(j);
    EXPECT_TRUE(j.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(h.engine().Find("c"), nullptr);
    EXPECT_EQ(h.engine().FindIncludingInactive("c"), &child);
    // Activating the parent is the child's first activation too, so Awake and OnEnable both come
    // now, within this call.
    parent.SetActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    EXPECT_EQ(h.engine().FindObjectOfType<Recorder>(), child.GetComponent<Recorder>());
}

TEST(EngineObjects, DestroyWaitsForEndOfFrameAndRefsNotice) {
    struct SelfDestroy : Component {
        // Points to a counter in the test, since the component is gone by the time the count is
        // read.
        int* updates = nullptr;
        void Update() override {
            ++*updates;
            engine().Destroy(gameObject());
        }
    };
    int updates = 0;
    Harness h;
    auto& obj = h.engine().CreateObject("x");
    auto& child = h.engine().CreateObject("y", &obj);
    obj.AddComponent<SelfDestroy>().updates = &updates;
    // Refs are taken while both objects live; obj and child themselves must not be touched after
    // the Step that destroys them.
    const ObjectRef ref = obj.ref(), childRef = child.ref();
    const auto before = h.engine().ObjectCount();
    h.Step();
    EXPECT_EQ(updates, 1);  // still whole during its own Update
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_EQ(h.engine().ObjectCount(), before - 2);
    // The freed slot is reused with a new generation; the old ref stays null.
    h.engine().CreateObject("z");
    EXPECT_FALSE(ref);
}

TEST(EngineObjects, ActiveAndInactiveObjectsAreCountedApart) {
    Harness h;
    Engine& e = h.engine();
    // Pairs of active and inactive counts. The checks are relative to base, so objects the harness
    // may have made beforehand do not matter.
    const auto counts = [&] { return std::pair{e.ActiveObjectCount(), e.InactiveObjectCount()}; };
    const auto base = counts();
    auto& pool = e.CreateObject("pool");
    auto& a = e.CreateObject("a", &pool);
    e.CreateObject("b", &a);
    auto& loose = e.CreateObject("loose");
    // pool, a, b and loose: four more active objects.
    EXPECT_EQ(counts(), std::pair(base.first + 4, base.second));
    pool.SetActive(false);  // the whole subtree goes inactive
    // pool, a and b are inactive now; loose alone is left of the four.
    EXPECT_EQ(counts(), std::pair(base.first + 1, base.second + 3));
    a.SetActive(false);
    pool.SetActive(true);  // a stays inactive on its own, and b under it
    // pool and loose are active, a and b are not.
    EXPECT_EQ(counts(), std::pair(base.first + 2, base.second + 2));
    // Moved while inactive, a takes b along; once a is switched on, both count as active under
    // loose.
    a.SetParent(&loose);
    a.SetActive(true);
    EXPECT_EQ(counts(), std::pair(base.first + 4, base.second));
    // This takes a and b down as well, so one inactive subtree and one active object, pool, are
    // destroyed in the same frame.
    loose.SetActive(false);
    e.Destroy(loose);  // an inactive subtree destroyed
    e.Destroy(pool);
    h.Step();
    EXPECT_EQ(counts(), base);
    EXPECT_EQ(e.ObjectCount(), base.first + base.second);
}

TEST(EngineObjects, DelayedDestroyCountsGameTime) {
    Harness h;
    auto& obj = h.engine().CreateObject("x");
    const ObjectRef ref = obj.ref();
    h.engine().Destroy(obj, 0.5f);
    // 0.45 s is still short of the 0.5 s delay; the next 0.1 s brings the total to 0.55 s and
    // passes it. The ref is checked rather than obj, which would dangle by then.
    h.RunFor(0.45);
    EXPECT_TRUE(ref);
    h.RunFor(0.1);
    EXPECT_FALSE(ref);
}

TEST(EngineObjects, TemplateCopyKeepsTemplateActiveFlagAndWorldPosition) {
    std::vector<std::string> j;  // outlives the engine, whose teardown still records
    Harness h;
    // The template holds a function that furnishes the root it is given, so components and
    // children are made afresh for a copy.
    Template coin{
        "Coin", [&](GameObject& root) {
            root.SetTag("Coin");
            root.AddComponent<Recorder>(j);
            h.engine().CreateObject("marker", &root).transform().SetLocalPosition({0, 0, -2});
        }};
    auto& pool = h.engine().CreateObject("pool");
    pool.transform().SetPosition({5, 0, 0});
    // The position passed here is in world space even though a parent is given; the quaternion is
    // the identity, with w first.
    auto& a = h.engine().Instantiate(coin, {1, 2, 3}, glm::quat(1, 0, 0, 0), &pool);
    EXPECT_EQ(a.tag(), "Coin");
    EXPECT_EQ(a.parent(), &pool);
    EXPECT_EQ(a.transform().position(), glm::vec3(1, 2, 3));
    // World position less the parent's: (1, 2, 3) - (5, 0, 0) = (-4, 2, 3).
    EXPECT_EQ(a.transform().localPosition(), glm::vec3(-4, 2, 3));
    // The marker's local offset is added to the root: (1, 2, 3) + (0, 0, -2) = (1, 2, 1).
    EXPECT_EQ(a.FindChild("marker")->transform().position(), glm::vec3(1, 2, 1));
    EXPECT_EQ(j, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));

    j.clear();
    // The flag is read when a copy is made, so changing it affects the next copy and not the one
    // above.
    coin.active = false;
    auto& b = h.engine().Instantiate(coin);
    EXPECT_FALSE(b.activeSelf());
    EXPECT_TRUE(j.empty()) << "an inactive copy does not wake";
}

TEST(EngineScenes, LoadReplacesSceneButKeepsMarkedObjects) {
    Harness h;
    int builds = 0;
    // The order of registration gives the scenes their indices: Splash is 0 and Game Play is 1,
    // which LoadScene(1) relies on below.
    h.engine().RegisterScene("Splash", [](Engine& e) { e.CreateObject("splash"); });
    h.engine().RegisterScene("Game Play", [&](Engine& e) {
        ++builds;
        e.CreateObject("track");
    });
    std::vector<std::string> loaded;
    auto conn =
        h.engine().sceneLoaded().Connect([&](const std::string& n) { loaded.push_back(n); });
    ASSERT_TRUE(h.engine().LoadSceneNow("Splash"));
    auto& keeper = h.engine().CreateObject("ads");
    // The mark is what carries "ads" through the load that removes "splash", although both belong
    // to the same scene until then.
    h.engine().DontDestroyOnLoad(keeper);
    h.engine().LoadScene(1);
    EXPECT_NE(h.engine().Find("splash"), nullptr) << "a load waits for the end of the frame";
    h.Step();
    EXPECT_EQ(h.engine().Find("splash"), nullptr);
    EXPECT_NE(h.engine().Find("ads"), nullptr);
    EXPECT_NE(h.engine().Find("track"), nullptr);
    h.engine().ReloadScene();
    h.Step();
    // One build for the load and one for the reload: reloading runs the scene's function again.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(h.engine().activeSceneName(), "Game Play");
    EXPECT_EQ(loaded, (std::vector<std::string>{"Splash", "Game Play", "Game Play"}));
    // An unknown scene name leaves a line in the log and does not throw.
    h.engine().LoadScene("Nowhere");
    EXPECT_FALSE(h.lines.empty());
}

// --- timed sequences and delayed calls ---

struct Sequencer : Component {
    // The marks live in the component, so a test can read them only while the object exists.
    std::vector<std::string> marks;
    // The wait length is a by-value parameter and so is kept in the coroutine's own frame across
    // the suspension; a reference to a caller's temporary would dangle.
    Task GameWait(float s) {
        co_await WaitForSeconds{s};
        marks.push_back("game");
    }
    Task RealWait(float s) {
        co_await WaitForSecondsRealtime{s};
        marks.push_back("real");
    }
    Task Frames() {
        marks.push_back("f0");
        co_await NextFrame{};
        marks.push_back("f1");
        co_await NextFrame{};
        marks.push_back("f2");
    }
    // Awaiting another task runs it to its end before this one goes on, so "game" must come before
    // "outer".
    Task Outer() {
        co_await GameWait(0.1f);
        marks.push_back("outer");
    }
};

TEST(EngineSequences, GameTimeWaitsStretchUnderTimeScaleRealTimeWaitsDoNot) {
    Harness h;
    auto& s = h.engine().CreateObject("s").AddComponent<Sequencer>();
    // At this scale the whole wait so far, about 31 real seconds by the time the scale is reset,
    // adds up to only 0.000003 game seconds. The game wait therefore still needs practically its
    // full second afterwards.
    h.engine().time().SetTimeScale(1e-7f);
    s.StartCoroutine(s.GameWait(1.0f));
    s.StartCoroutine(s.RealWait(1.0f));
    h.RunFor(0.95);
    EXPECT_TRUE(s.marks.empty());
    h.RunFor(0.1);
    EXPECT_EQ(s.marks, (std::vector<std::string>{"real"}));
    h.RunFor(30.0);
    EXPECT_EQ(s.marks, (std::vector<std::string>{"real"})) << "1 game second is 10^7 real seconds";
    h.engine().time().SetTimeScale(1.0f);
    h.RunFor(1.0);
    EXPECT_EQ(s.marks, (std::vector<std::string>{"real", "game"}));
}

TEST(EngineSequences, FrameWaitsAndChildSequences) {
    Harness h;
    auto& s = h.engine().CreateObject("s").AddComponent<Sequencer>();
    const TaskHandle frames = s.StartCoroutine(s.Frames());
    EXPECT_EQ(s.marks, (std::vector<std::string>{"f0"})) << "runs at once up to its first wait";
    EXPECT_TRUE(h.engine().scheduler().IsRunning(frames));
    h.Step();
    EXPECT_EQ(s.marks.back(), "f1");
    h.Step();
    EXPECT_EQ(s.marks.back(), "f2");
    // The handle stops counting as running in the same step that ran the last line of the
    // sequence.
    EXPECT_FALSE(h.engine().scheduler().IsRunning(frames));

    s.marks.clear();
    s.StartCoroutine(s.Outer());
    h.RunFor(0.2);
    EXPECT_EQ(s.marks, (std::vector<std::string>{"game", "outer"}));
    // Neither the outer sequence nor the one it awaited is left behind in the scheduler.
    EXPECT_EQ(h.engine().scheduler().RunningCount(), 0u);
}

TEST(EngineSequences, DeactivatingTheObjectStopsItsSequences) {
    Harness h;
    auto& parent = h.engine().CreateObject("p");
    auto& s = h.engine().CreateObject("s", &parent).AddComponent<Sequencer>();
    s.StartCoroutine(s.GameWait(0.5f));
    s.StartCoroutine(s.RealWait(0.5f));
    parent.SetActive(false);  // the parent: the child's sequences stop too
    // Switching the parent back on does not revive the sequences; the second that follows would
    // have let both waits finish.
    parent.SetActive(true);
    h.RunFor(1.0);
    EXPECT_TRUE(s.marks.empty());
    EXPECT_EQ(h.engine().scheduler().RunningCount(), 0u);

    // Disabling only the component keeps them running; stopping one handle leaves the other.
    const TaskHandle a = s.StartCoroutine(s.GameWait(0.5f));
    s.StartCoroutine(s.RealWait(0.5f));
    s.SetEnabled(false);
    // Handle a is stopped while its component is disabled. The real-time wait has the same length
    // and the same owner, so its mark shows that neither call ended it.
    s.StopCoroutine(a);
    h.RunFor(1.0);
    EXPECT_EQ(s.marks, (std::vector<std::string>{"real"}));

    parent.SetActive(false);
    // The refusal shows as an empty handle, which callers can test like a bool.
    EXPECT_FALSE(s.StartCoroutine(s.GameWait(0.1f))) << "no sequence starts on an inactive object";
}

TEST(EngineSequences, SequenceMayStopItselfAndDestroyedOwnerEndsIt) {
    struct SelfStopper : Component {
        int after = 0;
        Task Run() {
            co_await NextFrame{};
            // Called from within the running sequence, this must not destroy the coroutine beneath
            // itself. Execution goes on to the next co_await and is not resumed from there.
            StopAllCoroutines();
            co_await NextFrame{};
            ++after;
        }
    };
    Harness h;
    auto& obj = h.engine().CreateObject("s");
    auto& st = obj.AddComponent<SelfStopper>();
    st.StartCoroutine(st.Run());
    // The first step reaches the stop; the further ones would have raised the counter if the
    // sequence had survived.
    h.Step(3);
    EXPECT_EQ(st.after, 0);
    EXPECT_EQ(h.engine().scheduler().RunningCount(), 0u);

    auto& s = obj.AddComponent<Sequencer>();
    s.StartCoroutine(s.GameWait(0.1f));
    h.engine().Destroy(obj);
    // Destroy is deferred, so the sequence is checked for only after a frame has carried it out.
    h.Step();
    EXPECT_EQ(h.engine().scheduler().RunningCount(), 0u);
}

TEST(EngineDelayedCalls, CancelByNameCancelsOnlyThatName) {
    Harness h;
    auto& c = h.engine().CreateObject("c").AddComponent<Sequencer>();
    std::vector<std::string> calls;
    // Two calls share the name with different delays, and one cancel must remove both. EndMagnet
    // has the same owner and the same delay as the first, so the name alone decides.
    c.Invoke("PlayRun", 0.2f, [&] { calls.push_back("PlayRun"); });
    c.Invoke("PlayRun", 0.3f, [&] { calls.push_back("PlayRun"); });
    c.Invoke("EndMagnet", 0.2f, [&] { calls.push_back("EndMagnet"); });
    EXPECT_TRUE(c.IsInvoking("PlayRun"));
    c.CancelInvoke("PlayRun");
    EXPECT_FALSE(c.IsInvoking("PlayRun"));
    EXPECT_TRUE(c.IsInvoking("EndMagnet"));
    h.RunFor(0.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"EndMagnet"}));
}

TEST(EngineDelayedCalls, RepeatingCallRunsEveryPeriodUntilDeactivated) {
    Harness h;
    auto& obj = h.engine().CreateObject("item");
    auto& c = obj.AddComponent<Sequencer>();
    std::vector<double> at;
    // The first number is the delay and the second the period: runs are expected at 1, 2 and 3 s.
    c.InvokeRepeating("Check", 1.0f, 1.0f, [&] { at.push_back(h.engine().time().time()); });
    // -1 marks the one-shot call in the same list, so its place between the runs at 2 and 3 s is
    // checked as well.
    c.Invoke("Once", 2.5f, [&] { at.push_back(-1.0); });
    h.RunFor(3.05);
    ASSERT_EQ(at.size(), 4u);
    // A call runs in the first frame at or after its due time; the tolerance is slightly more than
    // one frame of about 1/60 s.
    EXPECT_NEAR(at[0], 1.0, 0.02);
    EXPECT_NEAR(at[1], 2.0, 0.02);
    EXPECT_EQ(at[2], -1.0);
    EXPECT_NEAR(at[3], 3.0, 0.02);
    obj.SetActive(false);
    // The next runs would have come at about 4 and 5 s, both inside these two seconds.
    h.RunFor(2.0);
    EXPECT_EQ(at.size(), 4u);
}

// Calls due in one frame run in the order they were asked for, whatever their due times; one
// asked for this frame waits for the next even if it is due; one asked for or re-armed while the
// calls run waits too; one cancelled by an earlier call of the frame does not run; a freed call's
// place is taken by a new one without the old one's queue entry waking it.
TEST(EngineDelayedCalls, DueCallsRunInTheOrderAskedAndOnlyFromTheNextFrame) {
    Harness h;
    auto& c = h.engine().CreateObject("c").AddComponent<Sequencer>();
    auto& other = h.engine().CreateObject("other").AddComponent<Sequencer>();
    std::vector<std::string> ran;
    // The label is captured by value because the parameter is gone once mark returns; the list is
    // captured by reference so that all the calls add to one record.
    auto mark = [&](std::string what) { return [&ran, what] { ran.push_back(what); }; };
    c.Invoke("late", 0.05f, mark("late"));  // due after "soon", asked first: runs first
    c.Invoke("soon", 0.0f, mark("soon"));
    c.InvokeRepeating("every", 0.0f, 0.05f, mark("every"));
    c.Invoke("canceller", 0.05f, [&] {
        ran.push_back("canceller");
        other.CancelInvoke("victim");
        c.Invoke("asked while running", 0.0f, mark("asked while running"));
    });
    other.Invoke("victim", 0.0f, mark("victim"));
    h.Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"soon", "every", "victim"}))
        << "the first frame: those due at once";
    ran.clear();
    h.Step();
    // The repeating call came round once and now waits out its 0.05 s period; nothing else falls
    // due in the second frame.
    EXPECT_EQ(ran, (std::vector<std::string>{}));
    h.Step();  // 0.05 s: "late", "every" and "canceller" are due
    EXPECT_EQ(ran, (std::vector<std::string>{"late", "every", "canceller"}));
    ran.clear();
    h.Step();
    // Asked for with no delay while the third frame's calls were running, it still had to wait for
    // the fourth.
    EXPECT_EQ(ran, (std::vector<std::string>{"asked while running"}));

    // One of two calls asked in the same frame cancelled before it came up: its slot is reused by
    // a later call, which runs at its own time only.
    ran.clear();
    // Left alive, "every" would fill the record during the quiet stretch checked below.
    c.CancelInvoke("every");
    c.Invoke("gone", 0.1f, mark("gone"));
    c.CancelInvoke("gone");
    c.Invoke("reuse", 0.5f, mark("reuse"));
    // Runs past the 0.1 s at which "gone" was due but stops short of the 0.5 s of "reuse". An
    // early entry here would mean that the cancelled call's time woke the new one.
    h.RunFor(0.45);
    EXPECT_EQ(ran, (std::vector<std::string>{}));
    h.RunFor(0.1);
    EXPECT_EQ(ran, (std::vector<std::string>{"reuse"}));
    EXPECT_FALSE(c.IsInvoking("reuse"));
}

// Deactivating an object ends its components' repeating calls and no one else's, among many
// owners; an owner whose calls ended can ask again.
TEST(EngineDelayedCalls, DeactivationEndsOnlyThatOwnersRepeatingCalls) {
    Harness h;
    constexpr int kOwners = 300;
    std::vector<GameObject*> objects;
    std::vector<int> runs(kOwners, 0);
    for (int i = 0; i < kOwners; ++i) {
        objects.push_back(&h.engine().CreateObject("o" + std::to_string(i)));
        auto& c = objects.back()->AddComponent<Sequencer>();
        c.InvokeRepeating("Check", 0.0f, 0.1f, [&runs, i] { ++runs[static_cast<std::size_t>(i)]; });
        // Far longer than the test runs, so it stays pending and IsInvoking can tell whether
        // deactivation removed it.
        if (i % 2 == 0) c.Invoke("Once", 100.0f, [] {});  // one-shot calls outlive it
    }
    // Long enough for one run each; the second is due only after 0.1 s.
    h.RunFor(0.05);
    for (int i = 0; i < kOwners; i += 3) objects[static_cast<std::size_t>(i)]->SetActive(false);
    h.RunFor(1.0);
    for (int i = 0; i < kOwners; ++i) {
        auto& c = *objects[static_cast<std::size_t>(i)]->GetComponent<Sequencer>();
        // Owners left active run at 0, 0.1, and so on up to 1.0 s, which makes 11 runs in 1.05 s.
        // Those switched off keep the single run from before.
        EXPECT_EQ(runs[static_cast<std::size_t>(i)], i % 3 == 0 ? 1 : 11) << i;
        EXPECT_EQ(c.IsInvoking("Check"), i % 3 != 0) << i;
        // Owner 6 is the telling case: divisible by both 2 and 3, it has lost its repeating call
        // but still has its one-shot one.
        EXPECT_EQ(c.IsInvoking("Once"), i % 2 == 0) << i;
    }
    auto& again = *objects[0]->GetComponent<Sequencer>();
    // Activation alone does not bring the old repeating call back; it has to be asked for again.
    objects[0]->SetActive(true);
    again.InvokeRepeating("Check", 0.0f, 0.1f, [&runs] { ++runs[0]; });
    h.RunFor(0.25);
    // One run from before plus those at 0, 0.1 and 0.2 s after asking again. A revived old call
    // would push the count higher.
    EXPECT_EQ(runs[0], 4);
}

TEST(EngineClock, FixedStepsFollowGameTimeAndUseStepLength) {
    struct Counter : Component {
        int fixed = 0;
        float seenDt = 0;
        void FixedUpdate() override {
            ++fixed;
            // Inside FixedUpdate, deltaTime gives the length of the physics step, not of the
            // frame.
            seenDt = engine().time().deltaTime();
        }
    };
    Harness h;
    auto& c = h.engine().CreateObject("c").AddComponent<Counter>();
    h.RunFor(1.0);
    // One second at 0.02 s a step makes 50 steps; where the last frame ends may shift that by one.
    EXPECT_NEAR(c.fixed, 50, 1);
    EXPECT_FLOAT_EQ(c.seenDt, 0.02f);
    h.engine().time().SetTimeScale(1e-7f);
    const int before = c.fixed;
    h.RunFor(5.0);
    // Five real seconds are now 0.0000005 game seconds, far too little to fill another step.
    EXPECT_EQ(c.fixed, before);
}

TEST(EngineRandom, SameSeedSameDrawsAndRangesHold) {
    // a and b share a seed and must agree draw by draw. c makes the same kinds of draws, so it
    // differs by its seed and not by its place in the sequence.
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const int x = a.Range(0, 3);
        EXPECT_EQ(x, b.Range(0, 3));
        ASSERT_GE(x, 0);
        // The integer range leaves out its upper bound, while the float range below may reach it.
        ASSERT_LT(x, 3);
        // Gathered over all the rounds, because with three possible values different seeds often
        // agree on a single draw.
        differs |= x != c.Range(0, 3);
        const float f = a.Range(2.0f, 5.0f);
        EXPECT_EQ(f, b.Range(2.0f, 5.0f));
        // The result is dropped; the draw keeps c level with the other two.
        c.Range(2.0f, 5.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 5.0f);
    }
    EXPECT_TRUE(differs);
    // An empty integer range gives back its bound instead of failing.
    EXPECT_EQ(a.Range(5, 5), 5);
}

TEST(EngineSignal, ListenerMayDisconnectDuringEmitAndConnectionOutlivesSignal) {
    // Declared outside the block so that it is still connected when the signal is destroyed.
    ScopedConnection survivor;
    std::vector<int> got;
    {
        Signal<int> sig;
        // Declared before it is connected so that the listener can capture it and end its own
        // connection.
        ScopedConnection first;
        first = sig.sink().Connect([&](int v) {
            got.push_back(v);
            first.Disconnect();
        });
        survivor = sig.sink().Connect([&](int v) { got.push_back(v * 10); });
        // The first listener takes 1 and leaves during this emit; the second must still be reached
        // and adds 10. The next emit finds only the second, which adds 20.
        sig.Emit(1);
        sig.Emit(2);
        EXPECT_EQ(sig.size(), 1u);
    }
    survivor.Disconnect();  // the signal is gone: harmless
    EXPECT_EQ(got, (std::vector<int>{1, 10, 20}));
}

}  // namespace
}  // namespace dl
