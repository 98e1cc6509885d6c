/*
 * Fakes the server side of SQL Server's TDS login and of the SQL Browser's instance lookup on the
 * loopback address, so tests can see what a client sends without a real server. TdsListener binds
 * a system-chosen TCP port and serves one connection at a time on its own thread. It answers
 * PRELOGIN, parses the LOGIN7 record into a TdsLogin kept under a mutex, and refuses every login
 * with an error token. In Silent mode it never accepts. SqlBrowserResponder answers UDP 1434
 * requests for one instance name with that instance's TCP port. Both classes end their thread on
 * destruction by setting a flag that their poll loops check.
 */
#include "tds_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "sqlite_odbc_driver.h"

namespace testsupport {

namespace {

// Every wait of the listener: a client that stops talking ends its connection.
constexpr int kReadTimeoutMs = 5000;
// The poll interval of the accept and receive loops, and so the longest an idle loop takes to
// notice stop_.
constexpr int kPollMs = 50;

constexpr uint8_t kPreLogin = 0x12;
constexpr uint8_t kLogin7 = 0x10;
constexpr uint8_t kTabularResult = 0x04;

bool waitReadable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    // POLLHUP also counts as readable, so a closed peer wakes the reader; its recv then returns 0
    // and the read ends.
    return ::poll(&p, 1, ms) > 0 && (p.revents & (POLLIN | POLLHUP));
}

bool readExactly(int fd, char* out, size_t n) {
    size_t got = 0;
    while (got < n) {
        if (!waitReadable(fd, kReadTimeoutMs)) return false;
        const ssize_t r = ::recv(fd, out + got, n - got, 0);
        // r == 0 is an orderly close and r < 0 an error; both abandon the message.
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

// One message: the payloads of its packets up to the one marked last. False when the
// client goes away or stops sending.
bool readMessage(int fd, uint8_t& type, QByteArray& payload) {
    payload.clear();
    for (;;) {
        char header[8];
        if (!readExactly(fd, header, sizeof header)) return false;
        type = static_cast<uint8_t>(header[0]);
        // The 8-byte header holds the type, the status, then a big-endian length that includes the
        // header, then four more bytes not read here. A length of 20 leaves a 12-byte payload
        // part.
        const int length = (static_cast<uint8_t>(header[2]) << 8) | static_cast<uint8_t>(header[3]);
        // A length below the header size would give a negative part size.
        if (length < 8) return false;
        QByteArray part(length - 8, '\0');
        if (!readExactly(fd, part.data(), static_cast<size_t>(part.size()))) return false;
        payload += part;
        // Status bit 0 marks the message's last packet; for any earlier packet the loop reads
        // another header and appends.
        if (header[1] & 0x01) return true;
    }
}

void sendMessage(int fd, uint8_t type, const QByteArray& payload) {
    QByteArray packet;
    // The whole payload goes out as one packet whose length is stored in 16 bits, so payloads must
    // stay below 65528 bytes.
    const int length = payload.size() + 8;
    packet.append(static_cast<char>(type));
    packet.append('\x01');  // last packet of the message
    packet.append(static_cast<char>(length >> 8));
    packet.append(static_cast<char>(length & 0xff));
    packet.append(QByteArray(2, '\0'));  // SPID
    packet.append('\x01');               // packet number
    packet.append('\0');
    packet += payload;
    (void)::send(fd, packet.constData(), static_cast<size_t>(packet.size()), MSG_NOSIGNAL);
}

uint16_t le16(const QByteArray& b, int at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) |
                                 (static_cast<uint8_t>(b[at + 1]) << 8));
}

uint32_t le32(const QByteArray& b, int at) {
    // Little-endian: the bytes 01 02 03 04 give 0x04030201.
    return static_cast<uint32_t>(le16(b, at)) | (static_cast<uint32_t>(le16(b, at + 2)) << 16);
}

void putLe16(QByteArray& b, uint16_t v) {
    b.append(static_cast<char>(v & 0xff));
    b.append(static_cast<char>(v >> 8));
}

void putLe32(QByteArray& b, uint32_t v) {
    putLe16(b, static_cast<uint16_t>(v & 0xffff));
    putLe16(b, static_cast<uint16_t>(v >> 16));
}

QByteArray ucs2(const QString& s) {
    QByteArray out;
    // Each UTF-16 code unit is written little-endian; a character outside the BMP becomes its two
    // surrogates.
    for (QChar c : s) putLe16(out, c.unicode());
    return out;
}

// The INSTOPT option of a PRELOGIN payload, without its closing NUL.
QByteArray preloginInstance(const QByteArray& p) {
    // The option headers are 5 bytes each (token, big-endian offset, big-endian length) up to a
    // 0xff terminator. Their offsets count from the start of the payload.
    for (int at = 0; at + 5 <= p.size() && static_cast<uint8_t>(p[at]) != 0xff; at += 5) {
        if (p[at] != 0x02) continue;
        const int offset = (static_cast<uint8_t>(p[at + 1]) << 8) | static_cast<uint8_t>(p[at + 2]);
        const int length = (static_cast<uint8_t>(p[at + 3]) << 8) | static_cast<uint8_t>(p[at + 4]);
        // mid clips an offset or length that runs past the end, so a malformed option yields a
        // short or empty value instead of a read out of range.
        QByteArray v = p.mid(offset, length);
        const int nul = v.indexOf('\0');
        return nul >= 0 ? v.left(nul) : v;
    }
    return QByteArray();
}

// Server answer to PRELOGIN: version 15.0, no encryption, instance matched, no MARS.
QByteArray preloginAnswer() {
    struct Option {
        uint8_t token;
        QByteArray value;
    };
    const Option options[] = {
        {0x00, QByteArray("\x0f\x00\x07\xd0\x00\x00", 6)},
        {0x01, QByteArray(1, '\x02')},
        {0x02, QByteArray(1, '\0')},
        {0x04, QByteArray(1, '\0')},
    };
    QByteArray head, data;
    // The data begins after the 4 headers of 5 bytes and the terminator: 4 * 5 + 1 = 21. The first
    // value therefore sits at offset 21 and, being 6 bytes long, puts the second at 27.
    const int start = static_cast<int>(std::size(options)) * 5 + 1;
    for (const Option& o : options) {
        const int offset = start + data.size();
        head.append(static_cast<char>(o.token));
        head.append(static_cast<char>(offset >> 8));
        head.append(static_cast<char>(offset & 0xff));
        head.append(static_cast<char>(o.value.size() >> 8));
        head.append(static_cast<char>(o.value.size() & 0xff));
        data += o.value;
    }
    head.append('\xff');
    return head + data;
}

TdsLogin parseLogin7(const QByteArray& p) {
    TdsLogin l;
    // A payload shorter than 94 bytes returns the default TdsLogin before any offset is read.
    if (p.size() < 94) return l;
    l.tdsVersion = le32(p, 4);
    // Each field is an offset/length pair of little-endian 16-bit values at `at`, with the length
    // counted in UTF-16 characters, hence chars * 2 bytes.
    const auto text = [&p](int at) {
        const int offset = le16(p, at);
        const int chars = le16(p, at + 2);
        return p.mid(offset, chars * 2);
    };
    const auto string = [&](int at) {
        const QByteArray b = text(at);
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2);
    };
    l.hostName = string(36);
    l.userName = string(40);
    const QByteArray pw = deobfuscateTdsPassword(text(44));
    l.password =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(pw.constData()), pw.size() / 2);
    l.appName = string(48);
    l.serverName = string(52);
    l.libraryName = string(60);
    l.language = string(64);
    l.database = string(68);
    return l;
}

// ERROR 18456 and DONE with its error bit, in the layout of the client's TDS version.
QByteArray refusal(const TdsLogin& login) {
    // The top byte of the version picks the layout. From 0x72 on, the last ERROR field is 4 bytes
    // instead of 2, and DONE ends with 8 zero bytes instead of 4.
    const bool tds72 = (login.tdsVersion >> 24) >= 0x72;
    const QString message = TdsListener::refusalText(login);
    const QString server = QStringLiteral("TDSLISTENER");
    QByteArray body;
    putLe32(body, 18456);
    body.append('\x01');  // state
    body.append('\x0e');  // class 14
    // The message length is given in characters while the bytes that follow are UTF-16; the server
    // name's length is a single byte.
    putLe16(body, static_cast<uint16_t>(message.size()));
    body += ucs2(message);
    body.append(static_cast<char>(server.size()));
    body += ucs2(server);
    body.append('\0');  // no procedure
    if (tds72)
        putLe32(body, 1);
    else
        putLe16(body, 1);
    QByteArray out;
    out.append('\xaa');
    // The ERROR token carries its body length as a little-endian 16-bit value ahead of the body.
    putLe16(out, static_cast<uint16_t>(body.size()));
    out += body;
    out.append('\xfd');
    putLe16(out, 0x0002);  // DONE_ERROR
    putLe16(out, 0);
    out += QByteArray(tds72 ? 8 : 4, '\0');
    return out;
}

bool bindLoopback(int fd, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

}  // namespace

void useFreeTdsForTests() {
    static QTemporaryDir dir;  // kept until the process ends
    // The lambda runs once per process and points FreeTDS at an empty configuration file.
    static const bool done = [] {
        QFile conf(dir.filePath(QStringLiteral("freetds.conf")));
        if (conf.open(QIODevice::WriteOnly)) conf.close();
        setenv("FREETDSCONF", conf.fileName().toLocal8Bit().constData(), 1);
        (void)sqliteOdbcDriverName();  // registers the FreeTDS driver for the tests
        return true;
    }();
    (void)done;
}

QString TdsLogin::versionText() const {
    // Only the top byte is read: 0x72090002 gives "7.2", and an unknown byte gives an empty text.
    switch (tdsVersion >> 24) {
        case 0x70:
            return QStringLiteral("7.0");
        case 0x71:
            return QStringLiteral("7.1");
        case 0x72:
            return QStringLiteral("7.2");
        case 0x73:
            return QStringLiteral("7.3");
        case 0x74:
            return QStringLiteral("7.4");
        default:
            return QString();
    }
}

QByteArray deobfuscateTdsPassword(const QByteArray& bytes) {
    QByteArray out = bytes;
    for (char& c : out) {
        // Each byte is XORed with 0xA5 and then has its nibbles swapped: 0xB6 ^ 0xA5 = 0x13, which
        // swaps to 0x31.
        const auto b = static_cast<uint8_t>(static_cast<uint8_t>(c) ^ 0xA5);
        c = static_cast<char>(static_cast<uint8_t>((b << 4) | (b >> 4)));
    }
    return out;
}

QString TdsListener::refusalText(const TdsLogin& login) {
    // Puts the received user name and password into the message that the client reports.
    return QStringLiteral("Login failed for user '") + login.userName +
           QStringLiteral("'. (received password: ") + login.password + QLatin1Char(')');
}

TdsListener::TdsListener(Mode mode) : mode_(mode) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // On failure error_ keeps the reason and the constructor returns before the port is read or a
    // thread starts.
    if (listenFd_ < 0 || !bindLoopback(listenFd_, 0) || ::listen(listenFd_, 8) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    sockaddr_in a{};
    socklen_t len = sizeof a;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
    // The socket was bound to port 0, so the port the system chose is read back here for clients
    // to use.
    port_ = ntohs(a.sin_port);
    // The thread starts last, after port_ is set, because run() polls listenFd_.
    thread_ = std::thread([this] { run(); });
}

TdsListener::~TdsListener() {
    // The thread's loops read stop_ each poll interval; join also waits for a connection being
    // served, which can take up to its read timeouts.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    // The listening socket is closed only after the thread has ended, so run() never polls a
    // closed descriptor.
    if (listenFd_ >= 0) ::close(listenFd_);
}

std::vector<TdsLogin> TdsListener::logins() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return logins_;
}

void TdsListener::run() {
    // A silent server never takes the connection: the system completes the handshake and
    // keeps what the client sends, and nobody answers.
    if (mode_ == Mode::Silent) {
        while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        return;
    }
    while (!stop_) {
        if (!waitReadable(listenFd_, kPollMs)) continue;
        // Connections are served one after another on this thread; a second client waits in the
        // listen backlog of 8.
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        serve(fd);
        ::close(fd);
    }
}

void TdsListener::serve(int fd) {
    TdsLogin login;
    uint8_t type = 0;
    QByteArray payload;
    // A client may open with LOGIN7 directly; PRELOGIN is optional and is only recorded when it
    // arrives.
    if (!readMessage(fd, type, payload)) return;
    QByteArray instance;
    bool prelogin = false;
    if (type == kPreLogin) {
        prelogin = true;
        instance = preloginInstance(payload);
        sendMessage(fd, kTabularResult, preloginAnswer());
        if (!readMessage(fd, type, payload)) return;
    }
    // Any other message ends the connection without recording a login.
    if (type != kLogin7) return;
    login = parseLogin7(payload);
    login.prelogin = prelogin;
    login.preloginInstance = instance;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        logins_.push_back(login);
    }
    // Every login is refused, whatever its user or password.
    sendMessage(fd, kTabularResult, refusal(login));
    // Let the client read the answer and close first.
    char sink[256];
    // The drain ends when the client closes, stays silent for a second, or errors.
    while (waitReadable(fd, 1000) && ::recv(fd, sink, sizeof sink, 0) > 0) {
    }
}

SqlBrowserResponder::SqlBrowserResponder(const QString& instance, uint16_t tcpPort)
    : instance_(instance), tcpPort_(tcpPort) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // Port 1434 is fixed, so only one responder can run at a time; a busy port leaves error_ set
    // and starts no thread.
    if (fd_ < 0 || !bindLoopback(fd_, 1434)) {
        error_ =
            QStringLiteral("UDP 127.0.0.1:1434: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    thread_ = std::thread([this] { run(); });
}

SqlBrowserResponder::~SqlBrowserResponder() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
}

QStringList SqlBrowserResponder::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void SqlBrowserResponder::run() {
    while (!stop_) {
        if (!waitReadable(fd_, kPollMs)) continue;
        char buf[512];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n =
            ::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        // CLNT_UCAST_INST: 0x04 and the instance name, NUL-terminated.
        if (n < 2 || buf[0] != 0x04) continue;
        // The datagram is at most 512 bytes; the name is the rest of it, cut at its first NUL if
        // there is one.
        QByteArray asked(buf + 1, static_cast<int>(n - 1));
        const int nul = asked.indexOf('\0');
        if (nul >= 0) asked.truncate(nul);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Every request is recorded, matched or not, before the name is compared with the
            // instance without regard to case.
            requests_ << QString::fromLatin1(asked);
        }
        if (QString::fromLatin1(asked).compare(instance_, Qt::CaseInsensitive) != 0) continue;
        // SVR_RESP: 0x05, the size, then the instance's description.
        const QByteArray data = QStringLiteral(
                                    "ServerName;TDSLISTENER;InstanceName;%1;IsClustered;"
                                    "No;Version;15.0.2000.5;tcp;%2;;")
                                    .arg(instance_)
                                    .arg(tcpPort_)
                                    .toLatin1();
        // The answer is 0x05, the text's size as a little-endian 16-bit value, then the text, sent
        // back to the address it came from.
        QByteArray answer;
        answer.append('\x05');
        putLe16(answer, static_cast<uint16_t>(data.size()));
        answer += data;
        (void)::sendto(fd_, answer.constData(), static_cast<size_t>(answer.size()), 0,
                       reinterpret_cast<sockaddr*>(&from), len);
    }
}

}  // namespace testsupport
