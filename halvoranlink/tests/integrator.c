// An integrator's program of our own: a service written in C that links the library as a third
// party does (the header as C, -lHalvoranLink) and uses it against two simulated panels. Four
// threads call exports at once while the callback takes the events and calls exports itself;
// waiting exports are called inside the callback; a second ConnectToCP comes while connected;
// DisconnectCP is called from the callback during a connect and during a wait; a request comes
// while another waits, and one the panel never answers.
//
//   halvoranlink_integrator PANELSIM
//
// PANELSIM is the simulator program. The service starts two: the lived-in panel as serial port
// 1 and, as port 2, a panel named "Second" that never answers an information request. Each
// check that fails is printed; the exit status is 0 when all held, 1 when one failed, 2 when
// the simulators could not be started.

#define _POSIX_C_SOURCE 200809L

#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "halvoranlink/HalvoranLink.h"

extern char** environ;

enum { kConfigSize = 10680, kTitleOffset = 10656, kThreads = 4 };
static const long long kAtOnceMs = 1000;  // the waits refused below are 3 s and more

static atomic_int failures;

static void Check(int held, int line, const char* what) {
    if (!held) {
        atomic_fetch_add(&failures, 1);
        fprintf(stderr, "integrator.c:%d: failed: %s\n", line, what);
    }
}
#define CHECK(condition) Check((condition) ? 1 : 0, __LINE__, #condition)

static long long NowMs(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

static int LastError(void) { return GetErrorString(NULL, 0); }

// ---- The simulators ------------------------------------------------------------------------

typedef struct {
    pid_t pid;
    char path[256];  // its pseudo-terminal
} Simulator;

// Starts the simulator with its arguments; reads the terminal's path from its first line.
static int StartSimulator(Simulator* sim, char* const argv[]) {
    int out[2];
    if (pipe(out) != 0)
        return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const int spawned = posix_spawn(&sim->pid, argv[0], &actions, NULL, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    FILE* lines = fdopen(out[0], "r");
    int ready = spawned == 0 && lines != NULL && fgets(sim->path, sizeof sim->path, lines) != NULL;
    if (lines != NULL)
        fclose(lines);
    else
        close(out[0]);
    sim->path[strcspn(sim->path, "\n")] = '\0';
    if (spawned != 0)
        sim->pid = 0;
    return ready && sim->path[0] == '/';
}

static void StopSimulator(Simulator* sim) {
    if (sim->pid <= 0)
        return;
    kill(sim->pid, SIGTERM);
    waitpid(sim->pid, NULL, 0);
    sim->pid = 0;
}

// ---- The callback ----------------------------------------------------------------------------

// What the callback does at the next state event besides taking it.
enum Task { TASK_NONE, TASK_WAITING_EXPORTS, TASK_DISCONNECT };

typedef struct {
    int result;
    int error;
    long long ms;
} Outcome;

static pthread_mutex_t taskLock = PTHREAD_MUTEX_INITIALIZER;  // guards the task and its results
static pthread_cond_t taskDone = PTHREAD_COND_INITIALIZER;
static enum Task task = TASK_NONE;
static int done = 0;
static Outcome battery, configuration, connecting, disconnect;

static unsigned char image[kConfigSize];  // written before the callback may use it
static atomic_int events;
static atomic_int lostLinks;
static atomic_bool threadsRunning;     // the callback then also calls a waiting export now and then
static atomic_llong slowestRefusalMs;  // of those calls

static Outcome Timed(int result, long long start) {
    Outcome outcome = {result, LastError(), NowMs() - start};
    return outcome;
}

static void RunWaitingExports(void) {
    char text[16];
    long long start = NowMs();
    const Outcome b = Timed(GetBatteryVoltage(text, sizeof text, 3), start);
    start = NowMs();
    const Outcome s = Timed(SetConfiguration(image), start);
    start = NowMs();
    const Outcome c = Timed(ConnectToCP(LINK_SERIAL, 1, "", "1234", ""), start);
    pthread_mutex_lock(&taskLock);
    battery = b;
    configuration = s;
    connecting = c;
    pthread_mutex_unlock(&taskLock);
}

static void RunTask(enum Task what) {
    if (what == TASK_WAITING_EXPORTS) {
        RunWaitingExports();
    } else if (what == TASK_DISCONNECT) {
        const long long start = NowMs();
        const int result = DisconnectCP();
        pthread_mutex_lock(&taskLock);
        disconnect.result = result;
        disconnect.ms = NowMs() - start;
        pthread_mutex_unlock(&taskLock);
    }
    pthread_mutex_lock(&taskLock);
    done = 1;
    pthread_cond_broadcast(&taskDone);
    pthread_mutex_unlock(&taskLock);
}

static int OnPanelEvent(unsigned type, const char* text, int value) {
    (void)text;
    (void)value;
    const int n = atomic_fetch_add(&events, 1);
    if (type == PANEL_EVENT_CONNECTION_LOST)
        atomic_fetch_add(&lostLinks, 1);
    // The exports that do not wait work here, and the waiting ones refuse at once.
    GetZoneState(n % 32);
    if (atomic_load(&threadsRunning) && n % 40 == 39) {
        char answer[16];
        const long long start = NowMs();
        GetBatteryVoltage(answer, sizeof answer, 3);
        const long long took = NowMs() - start;
        long long slowest = atomic_load(&slowestRefusalMs);
        while (took > slowest && !atomic_compare_exchange_weak(&slowestRefusalMs, &slowest, took)) {
        }
    }
    if (type != PANEL_EVENT_STATE_CHANGED)
        return 0;
    pthread_mutex_lock(&taskLock);
    const enum Task what = task;
    task = TASK_NONE;
    pthread_mutex_unlock(&taskLock);
    if (what != TASK_NONE)
        RunTask(what);
    return 0;
}

static void SetTask(enum Task what) {
    pthread_mutex_lock(&taskLock);
    task = what;
    done = 0;
    disconnect.result = -1;
    pthread_mutex_unlock(&taskLock);
}

static int DisconnectResult(void) {
    pthread_mutex_lock(&taskLock);
    const int result = disconnect.result;
    pthread_mutex_unlock(&taskLock);
    return result;
}

// Waits up to seconds for the task to be done; 1 when it was.
static int WaitForTask(int seconds) {
    struct timespec until;
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += seconds;
    pthread_mutex_lock(&taskLock);
    int waited = 0;
    while (!done && waited == 0)
        waited = pthread_cond_timedwait(&taskDone, &taskLock, &until);
    const int result = done;
    task = TASK_NONE;
    pthread_mutex_unlock(&taskLock);
    return result;
}

// ---- Four threads at once --------------------------------------------------------------------

typedef struct {
    int kind;
    long long until;
    int calls;
    int answered;  // information requests answered
    long long slowestMs;
} Worker;

static void WorkOnce(Worker* w) {
    char text[64];
    unsigned char record[48];
    const long long start = NowMs();
    switch (w->kind) {
        case 0:
            for (int zone = 0; zone < 32; ++zone)
                GetZoneState(zone);
            GetAreaState(w->calls % 4);
            GetGeneralAlarms();
            break;
        case 1:
            w->answered += GetBatteryVoltage(text, sizeof text, 5);
            break;
        case 2:
            w->answered += GetFullPanelInfo(record, sizeof record, 5);
            break;
        default:
            ToggleChime();
            BypassZone(3);
            GetRadioZonesConfig(record, sizeof record);
            if (w->calls == 0)
                GetMemoryLog(0);
            break;
    }
    const long long took = NowMs() - start;
    if (took > w->slowestMs)
        w->slowestMs = took;
    ++w->calls;
}

static void* Work(void* argument) {
    Worker* w = argument;
    while (NowMs() < w->until) {
        WorkOnce(w);
        struct timespec pause = {0, 20 * 1000000};
        nanosleep(&pause, NULL);
    }
    return NULL;
}

static void ThreadsAtOnce(void) {
    Worker workers[kThreads];
    pthread_t threads[kThreads];
    const long long until = NowMs() + 2000;
    atomic_store(&threadsRunning, 1);
    for (int i = 0; i < kThreads; ++i) {
        Worker w = {i, until, 0, 0, 0};
        workers[i] = w;
        CHECK(pthread_create(&threads[i], NULL, Work, &workers[i]) == 0);
    }
    for (int i = 0; i < kThreads; ++i)
        pthread_join(threads[i], NULL);
    atomic_store(&threadsRunning, 0);
    CHECK(workers[1].answered > 0);
    CHECK(workers[2].answered > 0);
    for (int i = 0; i < kThreads; ++i)
        CHECK(workers[i].slowestMs < 6000);  // no call waited beyond its own wait
    CHECK(atomic_load(&slowestRefusalMs) < kAtOnceMs);
}

// ---- The stages ----------------------------------------------------------------------------

static void TitleOf(char* title, size_t size) {
    GetConfiguration(image, sizeof image);
    snprintf(title, size, "%.16s", (const char*)image + kTitleOffset);
}

// The first panel: threads at once, waiting exports inside the callback, a second connect.
static void OnTheFirstPanel(void) {
    CHECK(ConnectToCP(LINK_SERIAL, 1, "", "1234", "") == 1);
    ThreadsAtOnce();

    char title[32];
    TitleOf(title, sizeof title);
    // The chime's new state comes back as a state event, twice.
    SetTask(TASK_WAITING_EXPORTS);
    ToggleChime();
    ToggleChime();
    CHECK(WaitForTask(10));
    pthread_mutex_lock(&taskLock);
    const Outcome b = battery, s = configuration, c = connecting;
    pthread_mutex_unlock(&taskLock);
    CHECK(b.result == 0 && b.error == LINK_ERROR_LIBRARY_THREAD && b.ms < kAtOnceMs);
    CHECK(s.result == 0 && s.error == LINK_ERROR_LIBRARY_THREAD && s.ms < kAtOnceMs);
    CHECK(c.result == 0 && c.error == LINK_ERROR_LIBRARY_THREAD && c.ms < kAtOnceMs);

    // One connection per process: the second is refused and the first goes on.
    const long long start = NowMs();
    CHECK(ConnectToCP(LINK_SERIAL, 2, "", "1234", "") == 0);
    CHECK(NowMs() - start < kAtOnceMs);
    CHECK(LastError() == LINK_ERROR_ALREADY_CONNECTED);
    char text[32];
    CHECK(GetBatteryVoltage(text, sizeof text, 5) == 1);
    char now[32];
    TitleOf(now, sizeof now);
    CHECK(strcmp(now, title) == 0);
    CHECK(strcmp(now, "Second") != 0);
    CHECK(atomic_load(&lostLinks) == 0);
    CHECK(DisconnectCP() == 1);
}

// The pump of the waiting request: once, a request that finds it waiting, then the callback's
// disconnect is asked for at the next state event.
static Outcome busy = {-1, -1, 0};
static int pumped = 0;
static void Pump(void) {
    if (pumped++ != 0)
        return;
    char text[32];
    const long long start = NowMs();
    busy = Timed(GetBatteryVoltage(text, sizeof text, 5), start);
    SetTask(TASK_DISCONNECT);
    ToggleChime();  // the panel's answer is the state event that runs the task
}

// The second panel never answers a request: no answer, busy, and disconnects that end waits.
static void OnTheSecondPanel(void) {
    // The callback's disconnect ends the connect's wait for the configuration.
    SetTask(TASK_DISCONNECT);
    long long start = NowMs();
    CHECK(ConnectToCP(LINK_SERIAL, 2, "", "1234", "") == 0);
    CHECK(LastError() == LINK_ERROR_DISCONNECTED);
    CHECK(NowMs() - start < 5000);
    CHECK(WaitForTask(1));
    CHECK(DisconnectResult() == 1);

    CHECK(ConnectToCP(LINK_SERIAL, 2, "", "1234", "") == 1);
    char text[32];
    start = NowMs();
    CHECK(GetBatteryVoltage(text, sizeof text, 1) == 0);
    CHECK(LastError() == LINK_ERROR_NO_ANSWER);
    CHECK(NowMs() - start >= 900);

    // A request while this one waits is refused as busy; the callback's disconnect ends it.
    SetMessagePumpFunction(Pump);
    unsigned char record[48];
    start = NowMs();
    CHECK(GetFullPanelInfo(record, sizeof record, 10) == 0);
    CHECK(LastError() == LINK_ERROR_DISCONNECTED);
    CHECK(NowMs() - start < 5000);
    SetMessagePumpFunction(NULL);
    CHECK(busy.result == 0 && busy.error == LINK_ERROR_REQUEST_BUSY && busy.ms < kAtOnceMs);
    CHECK(WaitForTask(1));
    CHECK(DisconnectResult() == 1);
    CHECK(DisconnectCP() == 0);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s PANELSIM\n", argv[0]);
        return 2;
    }
    Simulator first = {0, ""}, second = {0, ""};
    char* firstArgs[] = {argv[1], "--lived-in", NULL};
    char* secondArgs[] = {argv[1], "--no-info-answer", "--title", "Second", NULL};
    if (!StartSimulator(&first, firstArgs) || !StartSimulator(&second, secondArgs)) {
        fprintf(stderr, "the simulators did not start\n");
        StopSimulator(&first);
        StopSimulator(&second);
        return 2;
    }
    char ports[600];
    snprintf(ports, sizeof ports, "%s:%s", first.path, second.path);
    setenv("HALVORANLINK_SERIAL_PORTS", ports, 1);

    SetCallbackFunction(OnPanelEvent);
    OnTheFirstPanel();
    OnTheSecondPanel();
    SetCallbackFunction(NULL);
    CHECK(atomic_load(&events) > 0);

    StopSimulator(&first);
    StopSimulator(&second);
    const int failed = atomic_load(&failures);
    if (failed != 0)
        fprintf(stderr, "%d checks failed\n", failed);
    return failed == 0 ? 0 : 1;
}
