// A minimal X session manager for the end-to-end tests: it starts the editor as its one
// client and, on request, asks it to shut down, as a desktop does on log-out.
//
// Usage: session_manager EDITOR
// Writes "registered PID" once the editor has joined the session. Then reads commands, one a
// line, from standard input:
//   shutdown Global|Local|Both   a shut-down with that save type, interaction allowed;
//                                answers "cancelled interactions=N" when the editor
//                                cancelled it, or "exited STATUS interactions=N" when it
//                                saved, was told to die and ended.
// Any failure is written as a line starting with "error" and ends the program with status 1.
// At the end of its input, or on SIGTERM, the editor, if still running, is ended.

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr auto kTimeout = std::chrono::seconds(10);

struct Session
{
    pid_t editor = -1;
    int editorStatus = -1;
    IceConn ice = nullptr;
    SmsConn client = nullptr;
    bool registered = false;
    // The answers to the shut-down under way.
    int interactions = 0;
    bool cancelled = false;
    bool saveDone = false;
};

Session session;

struct Listener
{
    int count = 0;
    IceListenObj *objects = nullptr;
};

// Freed on every way out, so that no socket is left behind.
Listener listener;

volatile sig_atomic_t terminated = 0;

void onTerminate(int)
{
    terminated = 1;
}

// Ends the editor if it still runs, and stops listening.
void cleanUp()
{
    if (session.editor > 0 && session.editorStatus < 0) {
        kill(session.editor, SIGTERM);
        waitpid(session.editor, nullptr, 0);
        session.editorStatus = 128 + SIGTERM;
    }
    if (listener.objects)
        IceFreeListenObjs(listener.count, listener.objects);
    listener = {};
}

[[noreturn]] void failWith(const std::string &what)
{
    std::cout << "error: " << what << std::endl;
    cleanUp();
    std::exit(1);
}

// --- the client's messages -----------------------------------------------------------------

Status registerClient(SmsConn conn, SmPointer, char *previousId)
{
    std::free(previousId);
    char *id = SmsGenerateClientID(conn);
    std::string fallback = "1quillgridtest" + std::to_string(getpid());
    SmsRegisterClientReply(conn, id ? id : fallback.data());
    std::free(id);
    session.registered = true;
    return 1;
}

void interactRequest(SmsConn conn, SmPointer, int)
{
    ++session.interactions;
    SmsInteract(conn);
}

void interactDone(SmsConn, SmPointer, Bool cancelShutdown)
{
    session.cancelled = session.cancelled || cancelShutdown;
}

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void saveYourselfPhase2Request(SmsConn conn, SmPointer)
{
    SmsSaveYourselfPhase2(conn);
}
void saveYourselfDone(SmsConn, SmPointer, Bool)
{
    session.saveDone = true;
}

void closeConnection(SmsConn conn, SmPointer, int count, char **reasons)
{
    SmFreeReasons(count, reasons);
    IceConn ice = SmsGetIceConnection(conn);
    SmsCleanUp(conn);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    session.client = nullptr;
    session.ice = nullptr;
}

void setProperties(SmsConn, SmPointer, int count, SmProp **properties)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char **names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn conn, SmPointer)
{
    SmsReturnProperties(conn, 0, nullptr);
}

Status newClient(SmsConn conn, SmPointer, unsigned long *mask, SmsCallbacks *callbacks, char **)
{
    if (session.client)
        return 0; // one client only
    session.client = conn;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    return 1;
}

// The tests run with no authority file: any local client may join.
Bool anyHost(char *)
{
    return True;
}

void ignoreIoError(IceConn) {}

// --- the event loop --------------------------------------------------------------------------

void listen()
{
    char error[256] = "";
    if (!SmsInitialize("quillgrid-test", "1.0", newClient, nullptr, anyHost, sizeof error, error))
        failWith(std::string("cannot start the session manager: ") + error);
    if (!IceListenForConnections(&listener.count, &listener.objects, sizeof error, error))
        failWith(std::string("cannot listen: ") + error);
    for (int i = 0; i < listener.count; ++i)
        IceSetHostBasedAuthProc(listener.objects[i], anyHost);
    char *ids = IceComposeNetworkIdList(listener.count, listener.objects);
    setenv("SESSION_MANAGER", ids, 1);
    std::free(ids);
}

void acceptClient(IceListenObj listenObject)
{
    IceAcceptStatus status;
    IceConn ice = IceAcceptConnection(listenObject, &status);
    if (!ice)
        return;
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    while (IceConnectionStatus(ice) == IceConnectPending) {
        if (std::chrono::steady_clock::now() > deadline)
            failWith("the editor's connection did not complete");
        pollfd fd{IceConnectionNumber(ice), POLLIN, 0};
        if (poll(&fd, 1, 100) > 0)
            IceProcessMessages(ice, nullptr, nullptr);
    }
    if (IceConnectionStatus(ice) != IceConnectAccepted) {
        IceCloseConnection(ice);
        return;
    }
    session.ice = ice;
}

// Handles what arrives within `milliseconds`, and notes the editor's end.
void handleEvents(int milliseconds)
{
    std::vector<pollfd> fds;
    for (int i = 0; i < listener.count; ++i)
        fds.push_back({IceGetListenConnectionNumber(listener.objects[i]), POLLIN, 0});
    if (session.ice)
        fds.push_back({IceConnectionNumber(session.ice), POLLIN, 0});
    if (poll(fds.data(), fds.size(), milliseconds) > 0) {
        for (int i = 0; i < listener.count; ++i) {
            if (fds[std::size_t(i)].revents & POLLIN)
                acceptClient(listener.objects[i]);
        }
        if (session.ice && fds.size() > std::size_t(listener.count) &&
            (fds.back().revents & (POLLIN | POLLHUP))) {
            IceConn ice = session.ice;
            if (IceProcessMessages(ice, nullptr, nullptr) == IceProcessMessagesIOError &&
                session.ice == ice) {
                if (session.client)
                    SmsCleanUp(session.client);
                IceSetShutdownNegotiation(ice, False);
                IceCloseConnection(ice);
                session.client = nullptr;
                session.ice = nullptr;
            }
        }
    }
    if (session.editor > 0 && session.editorStatus < 0) {
        int status = 0;
        if (waitpid(session.editor, &status, WNOHANG) == session.editor)
            session.editorStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
}

template<typename Done>
void waitFor(const char *what, Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            failWith(std::string("timed out waiting for ") + what);
        if (terminated)
            failWith("terminated");
        handleEvents(50);
    }
}

int saveTypeNamed(const std::string &name)
{
    if (name == "Global")
        return SmSaveGlobal;
    if (name == "Local")
        return SmSaveLocal;
    if (name == "Both")
        return SmSaveBoth;
    failWith("unknown save type " + name);
}

void shutDown(int saveType)
{
    if (!session.client)
        failWith("the editor is not in the session");
    session.interactions = 0;
    session.cancelled = false;
    session.saveDone = false;
    SmsSaveYourself(session.client, saveType, True, SmInteractStyleAny, False);
    waitFor("the editor's answer", [] { return session.saveDone || !session.client; });
    if (session.cancelled) {
        SmsShutdownCancelled(session.client);
        std::cout << "cancelled interactions=" << session.interactions << std::endl;
        return;
    }
    SmsDie(session.client);
    waitFor("the editor to end", [] { return session.editorStatus >= 0; });
    std::cout << "exited " << session.editorStatus << " interactions=" << session.interactions
              << std::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::cerr << "usage: session_manager EDITOR\n";
        return 2;
    }
    IceSetIOErrorHandler(ignoreIoError);
    signal(SIGPIPE, SIG_IGN);
    // Without SA_RESTART, so that a read waiting for the next command ends too.
    struct sigaction terminate = {};
    terminate.sa_handler = onTerminate;
    sigaction(SIGTERM, &terminate, nullptr);
    listen();

    session.editor = fork();
    if (session.editor < 0)
        failWith("cannot start the editor");
    if (session.editor == 0) {
        execl(argv[1], argv[1], static_cast<char *>(nullptr));
        _exit(127);
    }
    waitFor("the editor to join the session", [] { return session.registered; });
    std::cout << "registered " << session.editor << std::endl;

    std::string command, saveType;
    while (std::cin >> command >> saveType) {
        if (command != "shutdown")
            failWith("unknown command " + command);
        shutDown(saveTypeNamed(saveType));
    }

    cleanUp();
    return terminated ? 1 : 0;
}
