#pragma once
// A server on the loopback address that speaks just enough TDS for FreeTDS tests: it listens on
// a free port and hands each accepted connection to session() on a thread of its own. A derived
// server calls start() as the last step of its constructor and stop() as the first step of its
// destructor, so that session() never runs on a half-built or half-destroyed object.

#include <QByteArray>
#include <QString>
#include <thread>

namespace frota::test {

class LoopbackTdsServer {
public:
    LoopbackTdsServer(const LoopbackTdsServer &) = delete;
    LoopbackTdsServer &operator=(const LoopbackTdsServer &) = delete;
    virtual ~LoopbackTdsServer();

    int port() const { return m_port; }

protected:
    LoopbackTdsServer();
    void start();
    void stop();

    // One client connection; it is closed when this returns.
    virtual void session(int fd) = 0;

    // A whole TDS message (its packets joined); false when the client hung up.
    static bool readMessage(int fd, unsigned char &type, QByteArray &body);
    // One TDS message in a single packet.
    static void sendMessage(int fd, unsigned char type, const QByteArray &body);
    // Reads the client's pre-login and answers it: no encryption, no instance, no MARS.
    // False when the first message is no pre-login.
    static bool answerPreLogin(int fd);
    static QByteArray utf16(const QString &text);

private:
    void serve();

    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
};

} // namespace frota::test
