/*
 * Asks a D-Bus bus whether a name has an owner, with no D-Bus library. It connects to a single
 * unix socket address, authenticates with EXTERNAL, and sends Hello and NameHasOwner in one write.
 * It then reads messages until the NameHasOwner reply arrives. A small little-endian writer builds
 * method calls to the bus daemon, and a reader splits the incoming stream into whole messages,
 * keeping only each reply serial and body. An address that cannot be connected gives a default
 * BusProbe; protocol trouble, timeouts and error replies give kUnsure.
 */
#include "cli/BusProbe.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/HexText.h"

namespace orbeko::ctl {

namespace {

using Answer = BusProbe::Answer;

constexpr char kDBusName[] = "org.freedesktop.DBus";
constexpr char kDBusPath[] = "/org/freedesktop/DBus";
// As long as sd-bus would wait for a method's answer.
constexpr int kAnswerTimeoutMs = 25000;

// Header fields of the D-Bus wire format.
enum : std::uint8_t { kFieldPath = 1, kFieldInterface = 2, kFieldMember = 3, kFieldReplySerial = 5 };
enum : std::uint8_t { kFieldDestination = 6, kFieldSignature = 8 };
enum : std::uint8_t { kMethodCall = 1, kMethodReturn = 2, kError = 3 };
// Hello goes out as serial 1 and NameHasOwner as serial 2, and replies are matched against this
// value.
constexpr std::uint32_t kNameHasOwnerSerial = 2;

// A little-endian message being written.
class Writer {
 public:
  // Pads with NUL bytes to an n-byte boundary counted from the start of this writer's bytes.
  void Align(std::size_t n) {
    while (bytes.size() % n) bytes.push_back('\0');
  }
  void Byte(std::uint8_t b) { bytes.push_back(static_cast<char>(b)); }
  void U32(std::uint32_t v) {
    Align(4);
    // Least significant byte first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // A STRING is a 32-bit length, then the bytes, then a NUL that the length does not count.
  void String(const std::string& text) {
    U32(static_cast<std::uint32_t>(text.size()));
    bytes += text;
    Byte(0);
  }
  // A SIGNATURE has a single length byte, so it must be shorter than 256 characters.
  void Signature(const std::string& text) {
    Byte(static_cast<std::uint8_t>(text.size()));
    bytes += text;
    Byte(0);
  }
  // A header field is a struct of code and variant, so it starts on an 8-byte boundary. The
  // variant holds a one-character signature, then the value.
  void Field(std::uint8_t code, char type, const std::string& value) {
    Align(8);
    Byte(code);
    Signature(std::string(1, type));
    if (type == 'g') {
      Signature(value);
    } else {
      String(value);
    }
  }
  std::string bytes;
};

std::string MethodCall(std::uint32_t serial, const char* member, const std::string& argument) {
  // The body is built in its own writer. Its alignments still hold in the message because the body
  // starts on an 8-byte boundary.
  Writer body;
  if (!argument.empty()) body.String(argument);
  Writer m;
  // 'l' marks little-endian, followed by the message type, flags 0 and protocol version 1.
  m.bytes = "l";
  m.Byte(kMethodCall);
  m.Byte(0);
  m.Byte(1);
  m.U32(static_cast<std::uint32_t>(body.bytes.size()));
  m.U32(serial);
  m.U32(0);  // the fields' length, filled in below
  const std::size_t fieldsStart = m.bytes.size();
  m.Field(kFieldPath, 'o', kDBusPath);
  m.Field(kFieldInterface, 's', kDBusName);
  m.Field(kFieldMember, 's', member);
  m.Field(kFieldDestination, 's', kDBusName);
  if (!argument.empty()) m.Field(kFieldSignature, 'g', "s");
  const auto fieldsLength = static_cast<std::uint32_t>(m.bytes.size() - fieldsStart);
  // The fields' length sits at offset 12 and is patched here, now that it is known.
  for (int i = 0; i < 4; ++i) m.bytes[12 + i] = static_cast<char>(fieldsLength >> (8 * i));
  // The padding after the fields is not part of their length; the body starts at the next multiple
  // of 8.
  m.Align(8);
  return m.bytes + body.bytes;
}

std::uint32_t ReadU32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  // Reads little-endian, from the highest byte down.
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + i]);
  return v;
}

std::size_t Aligned(std::size_t at, std::size_t n) {
  // Rounds up to a multiple of n: Aligned(13, 8) is 16, and Aligned(16, 8) stays 16.
  return (at + n - 1) / n * n;
}

// One whole message at the front of `in`: its type, the serial it answers (0 for none) and its body.
struct Message {
  std::uint8_t type = 0;
  std::uint32_t replySerial = 0;
  std::string body;
};

// The message's length when `in` holds all of it; nullopt while more is to come; 0 when it is not
// something this reader understands.
std::optional<std::size_t> MessageLength(const std::string& in) {
  if (in.size() < 16) return std::nullopt;
  // Only little-endian messages are read, and a big-endian one makes Ask answer unsure.
  if (in[0] != 'l') return 0;
  // The total is the 16-byte fixed header plus the fields' length, padded to 8, plus the body
  // length from offset 4. For example, 110 bytes of fields and a 4-byte body give Aligned(126, 8)
  // = 128, plus 4, which is 132.
  const std::size_t length = Aligned(16 + ReadU32(in, 12), 8) + ReadU32(in, 4);
  if (in.size() < length) return std::nullopt;
  return length;
}

std::optional<Message> ParseMessage(const std::string& in) {
  Message m;
  m.type = static_cast<std::uint8_t>(in[1]);
  const std::size_t fieldsEnd = 16 + ReadU32(in, 12);
  std::size_t at = 16;
  while (at < fieldsEnd) {
    at = Aligned(at, 8);
    if (at + 3 > fieldsEnd) return std::nullopt;
    const std::uint8_t code = static_cast<std::uint8_t>(in[at]);
    const std::size_t signatureLength = static_cast<std::uint8_t>(in[at + 1]);
    // Each field is read as a code, a signature length, one type character and its NUL, taking 4
    // bytes; longer signatures are refused.
    if (signatureLength != 1) return std::nullopt;
    const char type = in[at + 2];
    at += 4;
    switch (type) {
      case 'u':
        at = Aligned(at, 4);
        if (at + 4 > fieldsEnd) return std::nullopt;
        // Only the reply serial is kept; every other field is stepped over.
        if (code == kFieldReplySerial) m.replySerial = ReadU32(in, at);
        at += 4;
        break;
      case 's':
      case 'o':
        at = Aligned(at, 4);
        if (at + 4 > fieldsEnd) return std::nullopt;
        // Steps over the length word, the characters and the NUL.
        at += 4 + ReadU32(in, at) + 1;
        break;
      case 'g':
        // A signature value has no alignment: its length byte, its characters and its NUL.
        at += static_cast<std::uint8_t>(in[at]) + 2;
        break;
      default:
        return std::nullopt;
    }
  }
  const std::size_t bodyStart = Aligned(fieldsEnd, 8);
  m.body = in.substr(bodyStart, ReadU32(in, 4));
  return m;
}

// "%2f"-style escapes of an address value.
std::string Unescape(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Two hex digits follow '%'. A '%' without two characters after it is copied unchanged.
    if (value[i] == '%' && i + 2 < value.size()) {
      out += static_cast<char>(std::strtol(value.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += value[i];
    }
  }
  return out;
}

// The socket of a single "unix:path=..." or "unix:abstract=..." address; -1 for anything else.
int Connect(const std::string& address) {
  // Only one address on the unix transport is accepted; a ';'-separated list is refused, not tried
  // in turn.
  if (address.rfind("unix:", 0) != 0 || address.find(';') != std::string::npos) return -1;
  std::string path;
  bool abstract = false;
  std::size_t start = 5;
  while (start < address.size()) {
    const std::size_t end = std::min(address.find(',', start), address.size());
    const std::string pair = address.substr(start, end - start);
    if (pair.rfind("path=", 0) == 0) {
      path = Unescape(pair.substr(5));
    } else if (pair.rfind("abstract=", 0) == 0) {
      path = Unescape(pair.substr(9));
      abstract = true;
    } else if (pair.rfind("guid=", 0) != 0) {
      return -1;
    }
    start = end + 1;
  }
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  // An abstract name starts with a NUL in sun_path, which the zeroed struct already holds at index
  // 0.
  const std::size_t offset = abstract ? 1 : 0;
  // The >= check leaves room for the NUL that ends a path name.
  if (path.empty() || path.size() + offset >= sizeof sa.sun_path) return -1;
  std::memcpy(sa.sun_path + offset, path.data(), path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // A path's length includes its NUL, while an abstract name's does not, since the kernel uses its
  // exact length.
  const auto length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&sa), length) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL stops a closed peer from raising SIGPIPE, and a short send loops for the rest.
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads more into `in`; false at the end, on an error or after the deadline.
bool ReadMore(int fd, std::string& in, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // One deadline covers every read in Ask, so the whole exchange is bounded by kAnswerTimeoutMs
    // rather than each read separately.
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    in.append(buffer, static_cast<std::size_t>(n));
    // Returns after one successful recv; callers loop until they have what they need.
    return true;
  }
}

Answer Ask(int fd, const std::string& name) {
  // EXTERNAL with our uid, BEGIN at once, then the calls: the bus reads them in order.
  const std::string uid = std::to_string(::getuid());
  // EXTERNAL takes the uid as decimal text, hex-encoded byte by byte.
  const std::string hexUid = HexDigits(reinterpret_cast<const std::uint8_t*>(uid.data()), uid.size());
  // The exchange must begin with a single NUL byte before the auth lines.
  std::string out(1, '\0');
  out += "AUTH EXTERNAL " + hexUid + "\r\nBEGIN\r\n";
  out += MethodCall(1, "Hello", "");
  out += MethodCall(kNameHasOwnerSerial, "NameHasOwner", name);
  if (!WriteAll(fd, out)) return Answer::kUnsure;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
  std::string in;
  std::size_t lineEnd;
  while ((lineEnd = in.find("\r\n")) == std::string::npos) {
    if (!ReadMore(fd, in, deadline)) return Answer::kUnsure;
  }
  // Only an OK line lets the exchange continue; any other answer gives unsure.
  if (in.rfind("OK ", 0) != 0) return Answer::kUnsure;
  // Only the auth line is removed, because messages may already follow it in the same read.
  in.erase(0, lineEnd + 2);
  for (;;) {
    const std::optional<std::size_t> length = MessageLength(in);
    if (!length) {
      if (!ReadMore(fd, in, deadline)) return Answer::kUnsure;
      continue;
    }
    if (*length == 0) return Answer::kUnsure;
    const std::optional<Message> m = ParseMessage(in.substr(0, *length));
    in.erase(0, *length);
    if (!m) return Answer::kUnsure;
    if (m->replySerial != kNameHasOwnerSerial) continue;  // Hello's answer, NameAcquired
    if (m->type != kMethodReturn || m->body.size() < 4) return Answer::kUnsure;
    // The reply body is one boolean, sent as a 32-bit word, and nonzero means the name is held.
    return ReadU32(m->body, 0) != 0 ? Answer::kHeld : Answer::kFree;
  }
}

}  // namespace

BusProbe ProbeBusName(const std::string& address, const std::string& name) {
  const int fd = Connect(address);
  // An unusable address gives a default-constructed BusProbe.
  if (fd < 0) return {};
  const Answer answer = Ask(fd, name);
  ::close(fd);
  return {answer, {}};
}

BusProbe ProbeSessionBusName(const std::string& name) {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // An explicit address wins. Otherwise the session bus socket is looked for at
  // $XDG_RUNTIME_DIR/bus.
  if (address && *address) return ProbeBusName(address, name);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // sd-bus's own words for a session without either.
  if (!runtime || !*runtime) return {Answer::kNoBus, "neither DBUS_SESSION_BUS_ADDRESS nor XDG_RUNTIME_DIR is set"};
  return ProbeBusName("unix:path=" + std::string(runtime) + "/bus", name);
}

}  // namespace orbeko::ctl
