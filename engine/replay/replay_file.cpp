/*
 * Turns a recorded session into bytes and back, and digests the content folder it was played with.
 * On the way out, fields go into an Out buffer and MakeChunk wraps that buffer with its kind,
 * length and checksum. On the way in, DecodeReplay checks a chunk's checksum before its payload is
 * parsed through an In of its own. The header must come first, and step chunks must follow on from
 * one another, because each is checked against the step count gathered so far. Writers and readers
 * come in pairs that must keep the same field order.
 */
#include "engine/replay/replay_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace sb {

namespace {

// CRC-32 (the zlib polynomial), table made on first use.
uint32_t Crc32(std::string_view bytes, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      // Bits leave at the low end, so this is the reflected form of the polynomial and the lookup
      // below shifts right to match.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  // Inverting on entry undoes the inversion on return, so the result for one piece can be passed
  // back in as crc to go on with the next piece.
  crc = ~crc;
  for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Folds the sign into the lowest bit so that small negative numbers stay short as varints: 0, -1,
// 1, -2 become 0, 1, 2, 3.
uint64_t ZigZag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
// The low bit picks the mask: 3 gives 1 ^ -1 = -2, and 2 gives 1 ^ 0 = 1.
int64_t UnZigZag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

class Out {
 public:
  void Byte(uint8_t b) { _s.push_back(static_cast<char>(b)); }
  // Seven bits go out at a time, lowest first, with the high bit set while more follow: 300
  // becomes 0xAC 0x02.
  void Var(uint64_t v) {
    while (v >= 0x80) {
      Byte(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    Byte(static_cast<uint8_t>(v));
  }
  void Signed(int64_t v) { Var(ZigZag(v)); }
  void Str(std::string_view s) {
    Var(s.size());
    _s.append(s);
  }
  // Shifting the bits out, instead of copying memory, gives the same byte order on any machine.
  void F32(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(u >> (8 * i)));
  }
  void F64(double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    for (int i = 0; i < 8; ++i) Byte(static_cast<uint8_t>(u >> (8 * i)));
  }
  std::string& Bytes() { return _s; }

 private:
  std::string _s;
};

// Reads within a span; every read fails once the span is overrun, and the
// caller checks Ok() where it matters.
class In {
 public:
  explicit In(std::string_view s) : _s(s) {}
  // A failure is never taken back, so a caller may do several reads in a row and check once at the
  // end.
  bool Ok() const { return _ok; }
  bool AtEnd() const { return _at >= _s.size(); }
  // Zero after a failure, so a length checked against it cannot pass on stale data.
  size_t Left() const { return _ok ? _s.size() - _at : 0; }
  uint8_t Byte() {
    if (_at >= _s.size()) return Fail(), 0;
    return static_cast<uint8_t>(_s[_at++]);
  }
  uint64_t Var() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      const uint8_t b = Byte();
      if (!_ok) return 0;
      // The tenth byte has room for bit 63 alone; anything above 1 would overflow 64 bits or ask
      // for an eleventh byte.
      if (shift == 63 && b > 1) return Fail(), 0;
      v |= static_cast<uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    return Fail(), 0;
  }
  // A value above max is a failure and reads as 0; it is not clamped. Callers can therefore narrow
  // the result to a smaller type before they look at Ok().
  uint64_t VarUpTo(uint64_t max) {
    const uint64_t v = Var();
    if (v > max) Fail();
    return _ok ? v : 0;
  }
  int64_t Signed() { return UnZigZag(Var()); }
  std::string Str(size_t max = kReplayMaxString) {
    // Bounding the length by the bytes left makes a damaged length fail here, before any string of
    // that size is allocated.
    const uint64_t n = VarUpTo(std::min<uint64_t>(max, Left()));
    if (!_ok) return {};
    std::string s(_s.substr(_at, n));
    _at += n;
    return s;
  }
  float F32() {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(Byte()) << (8 * i);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
  }
  double F64() {
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(Byte()) << (8 * i);
    double d;
    std::memcpy(&d, &u, 8);
    return d;
  }
  void Fail() { _ok = false; }

 private:
  std::string_view _s;
  size_t _at = 0;
  bool _ok = true;
};

// The checksum covers the kind as well as the payload, so a payload cannot pass under another
// chunk's letter. The length is left out of it.
std::string MakeChunk(char kind, std::string_view payload) {
  Out out;
  out.Byte(static_cast<uint8_t>(kind));
  out.Var(payload.size());
  out.Bytes().append(payload);
  std::string crcInput(1, kind);
  crcInput += payload;
  const uint32_t crc = Crc32(crcInput);
  for (int i = 0; i < 4; ++i) out.Byte(static_cast<uint8_t>(crc >> (8 * i)));
  return std::move(out.Bytes());
}

// Positions on a 1/256-pixel grid travel as small deltas; any other float
// (a position that is not on it) goes raw, so every value comes back bit
// for bit.
constexpr float kGrid = 256.0f;
// Set in the kind byte itself. It survives the single-event offset: a raw PointerMove (1) is
// written as 17 | 0x80 = 0x91, and taking 16 off gives 0x81, the flag and the kind again.
constexpr uint8_t kRawPosition = 0x80;

bool OnGrid(float v, int64_t& q) {
  if (!std::isfinite(v) || std::fabs(v) > 1.0e6f) return false;
  const float scaled = v * kGrid;
  if (scaled != std::floor(scaled)) return false;
  q = static_cast<int64_t>(scaled);
  // Negative zero compares equal to zero, but an integer 0 would bring it back as positive zero,
  // so it has to travel raw.
  return static_cast<float>(q) / kGrid == v && !(v == 0 && std::signbit(v));
}

bool IsPointer(ReplayEvent::Kind k) {
  return k == ReplayEvent::Kind::PointerDown || k == ReplayEvent::Kind::PointerMove ||
         k == ReplayEvent::Kind::PointerUp;
}
bool IsKey(ReplayEvent::Kind k) { return k == ReplayEvent::Kind::KeyDown || k == ReplayEvent::Kind::KeyUp; }

// The last grid position, from which the next delta is taken. Writer and reader both start it at
// zero for each steps chunk, so a chunk's positions decode without the chunks before it.
struct PointerState {
  int64_t qx = 0, qy = 0;
};

// The caller passes the kind byte because a lone event carries the token offset in it and an event
// in a group does not. Pause and resume consist of that byte alone.
void WriteEventData(Out& out, const ReplayEvent& e, PointerState& last, uint8_t kindByte) {
  if (IsPointer(e.kind)) {
    int64_t qx, qy;
    if (OnGrid(e.position.x, qx) && OnGrid(e.position.y, qy)) {
      out.Byte(kindByte);
      // Moving from 10.5 to 10.25 goes from 2688 to 2624; the delta of -64 zigzags to 127 and
      // takes a single byte.
      out.Signed(qx - last.qx);
      out.Signed(qy - last.qy);
      last = {qx, qy};
    } else {
      // A raw position leaves last alone, and the reader does the same. Changing it on one side
      // only would shift the grid positions that follow.
      out.Byte(kindByte | kRawPosition);
      out.F32(e.position.x);
      out.F32(e.position.y);
    }
    return;
  }
  out.Byte(kindByte);
  if (IsKey(e.kind)) out.Var(static_cast<uint64_t>(e.key));
  if (e.kind == ReplayEvent::Kind::Screen) {
    out.Var(static_cast<uint64_t>(e.width));
    out.Var(static_cast<uint64_t>(e.height));
    out.Byte(e.hasSafeArea ? 1 : 0);
    if (e.hasSafeArea) {
      out.F32(e.safeArea.x);
      out.F32(e.safeArea.y);
      out.F32(e.safeArea.width);
      out.F32(e.safeArea.height);
    }
    out.F32(e.dpi);
  }
}

// Reads one event whose kind byte (with the single-event offset taken off)
// is given; false when the data do not make an event.
bool ReadEventData(In& in, uint8_t kindByte, ReplayEvent& e, PointerState& last) {
  const bool raw = kindByte & kRawPosition;
  const uint8_t kind = kindByte & 0x7F;
  if (kind >= static_cast<uint8_t>(ReplayEvent::Kind::Count)) return false;
  // Fields that this kind does not carry go back to their defaults, so a decoded event compares
  // equal to the recorded one.
  e = {};
  e.kind = static_cast<ReplayEvent::Kind>(kind);
  if (IsPointer(e.kind)) {
    if (raw) {
      // Braces evaluate their items from left to right, so x is read before y; the safe area below
      // counts on this too.
      e.position = {in.F32(), in.F32()};
    } else {
      const int64_t dx = in.Signed(), dy = in.Signed();
      // Deltas beyond the grid's range are damage, not positions.
      constexpr int64_t kMaxQ = static_cast<int64_t>(1.0e6 * kGrid);
      // last is within kMaxQ either way, so clamping the delta first keeps the sum within three
      // times that and a huge damaged delta cannot overflow the addition.
      const int64_t qx = last.qx + std::clamp<int64_t>(dx, -2 * kMaxQ, 2 * kMaxQ);
      const int64_t qy = last.qy + std::clamp<int64_t>(dy, -2 * kMaxQ, 2 * kMaxQ);
      if (qx < -kMaxQ || qx > kMaxQ || qy < -kMaxQ || qy > kMaxQ) return false;
      last = {qx, qy};
      e.position = {static_cast<float>(qx) / kGrid, static_cast<float>(qy) / kGrid};
    }
    return in.Ok();
  }
  // Only pointer events have a raw form; the flag on any other kind means the data are wrong.
  if (raw) return false;
  if (IsKey(e.kind)) {
    const uint64_t k = in.Var();
    if (k >= static_cast<uint64_t>(Key::Count)) return false;
    e.key = static_cast<Key>(k);
  }
  if (e.kind == ReplayEvent::Kind::Screen) {
    e.width = static_cast<int>(in.VarUpTo(1 << 16));
    e.height = static_cast<int>(in.VarUpTo(1 << 16));
    const uint8_t safe = in.Byte();
    if (safe > 1) return false;
    e.hasSafeArea = safe == 1;
    if (e.hasSafeArea) e.safeArea = {in.F32(), in.F32(), in.F32(), in.F32()};
    e.dpi = in.F32();
    // VarUpTo gives 0 for a size out of range, so this turns away both that and a written zero.
    if (e.width < 1 || e.height < 1) return false;
  }
  return in.Ok();
}

constexpr uint8_t kTokenEmpty = 0;
constexpr uint8_t kTokenMany = 1;
// Leaves 2 to 15 unassigned; ReadSteps refuses them as unknown tokens.
constexpr uint8_t kTokenSingle = 16;

// ReadHeader takes these fields in exactly this order, with no tags between them. Negative counts
// and sizes are written as 0, since the varints here are unsigned.
void WriteHeader(Out& out, const ReplayHeader& h) {
  out.Str(h.build);
  out.Str(h.contentDigest);
  out.Var(h.seed);
  out.Var(static_cast<uint64_t>(std::max(0, h.level)));
  out.Str(h.ability);
  out.Byte(static_cast<uint8_t>(h.player));
  out.Byte(h.windowed ? 1 : 0);
  out.Var(static_cast<uint64_t>(std::max(0, h.renderFps)));
  out.F64(h.maxSeconds);
  out.Var(static_cast<uint64_t>(std::max(0, h.runs)));
  out.Var(static_cast<uint64_t>(std::max(0, h.windowWidth)));
  out.Var(static_cast<uint64_t>(std::max(0, h.windowHeight)));
  // A Screen event never touches the pointer state; it is there only to satisfy the call.
  PointerState unused;
  WriteEventData(out, h.screen, unused, static_cast<uint8_t>(ReplayEvent::Kind::Screen));
  out.Var(h.prefs.size());
  for (const ReplayPref& p : h.prefs) {
    out.Str(p.key);
    out.Byte(static_cast<uint8_t>(p.kind));
    switch (p.kind) {
      case ReplayPref::Kind::Integer: out.Signed(p.integer); break;
      case ReplayPref::Kind::Real: out.F64(p.real); break;
      case ReplayPref::Kind::Text:
      case ReplayPref::Kind::Blob: out.Str(p.bytes); break;
      case ReplayPref::Kind::Null: break;
    }
  }
}

// Enumerations and flags are range-checked as raw bytes before the cast, so h never holds a value
// outside them. On false, h may be partly filled.
bool ReadHeader(In& in, ReplayHeader& h) {
  h.build = in.Str(256);
  h.contentDigest = in.Str(64);
  h.seed = static_cast<uint32_t>(in.VarUpTo(0xFFFFFFFFu));
  h.level = static_cast<int>(in.VarUpTo(100000));
  h.ability = in.Str(256);
  const uint8_t player = in.Byte();
  if (player > static_cast<uint8_t>(ReplayHeader::Player::StandStill)) return false;
  h.player = static_cast<ReplayHeader::Player>(player);
  const uint8_t windowed = in.Byte();
  if (windowed > 1) return false;
  h.windowed = windowed == 1;
  h.renderFps = static_cast<int>(in.VarUpTo(1000));
  h.maxSeconds = in.F64();
  // NaN would pass a plain comparison with zero, hence the finite test.
  if (!std::isfinite(h.maxSeconds) || h.maxSeconds < 0) return false;
  h.runs = static_cast<int>(in.VarUpTo(1000000));
  h.windowWidth = static_cast<int>(in.VarUpTo(1 << 16));
  h.windowHeight = static_cast<int>(in.VarUpTo(1 << 16));
  PointerState unused;
  const uint8_t screenKind = in.Byte();
  if (screenKind != static_cast<uint8_t>(ReplayEvent::Kind::Screen) || !ReadEventData(in, screenKind, h.screen, unused))
    return false;
  const uint64_t count = in.VarUpTo(kReplayMaxPrefs);
  if (!in.Ok()) return false;
  h.prefs.clear();
  // Testing Ok() on every turn ends the loop at the first failed read, instead of going through
  // the rest of a large count.
  for (uint64_t i = 0; i < count && in.Ok(); ++i) {
    ReplayPref p;
    p.key = in.Str(64 * 1024);
    const uint8_t kind = in.Byte();
    if (kind > static_cast<uint8_t>(ReplayPref::Kind::Null)) return false;
    p.kind = static_cast<ReplayPref::Kind>(kind);
    switch (p.kind) {
      case ReplayPref::Kind::Integer: p.integer = in.Signed(); break;
      case ReplayPref::Kind::Real: p.real = in.F64(); break;
      case ReplayPref::Kind::Text:
      case ReplayPref::Kind::Blob: p.bytes = in.Str(); break;
      case ReplayPref::Kind::Null: break;
    }
    h.prefs.push_back(std::move(p));
  }
  // Leftover bytes mean that the payload is not the header this reader knows, even if every field
  // was readable.
  return in.Ok() && in.AtEnd();
}

// Reads the tokens of a steps chunk into out; false at the first thing
// that does not fit (out keeps the events of the steps read whole).
bool ReadSteps(In& in, Replay& out, std::string& why) {
  const uint64_t first = in.Var();
  // If the chunks so far cover steps 0 to 119, out.steps is 120 and this chunk has to begin at
  // 120; a gap or an overlap is refused.
  if (!in.Ok() || first != out.steps) {
    why = "its steps do not follow on from the previous ones";
    return false;
  }
  uint64_t step = first;
  PointerState last;
  // Events gather here and reach out only once the whole chunk has been read, so a bad token
  // leaves out as the previous chunk left it.
  std::vector<Replay::Fed> read;
  while (!in.AtEnd()) {
    const uint8_t token = in.Byte();
    if (token == kTokenEmpty) {
      const uint64_t n = in.Var();
      // step never exceeds the maximum, so subtracting cannot wrap, whereas step + n could with a
      // damaged n.
      if (!in.Ok() || n == 0 || n > kReplayMaxSteps - step) {
        why = "a run of empty steps is out of range";
        return false;
      }
      step += n;
      continue;
    }
    uint64_t n = 1;
    if (token == kTokenMany) {
      n = in.Var();
      // A group of one is refused because a lone event has its own token.
      if (!in.Ok() || n < 2 || n > kReplayMaxEventsPerStep) {
        why = "a step has an impossible number of events";
        return false;
      }
    }
    if (step >= kReplayMaxSteps) {
      why = "it goes beyond the longest session a replay may hold";
      return false;
    }
    for (uint64_t i = 0; i < n; ++i) {
      uint8_t kindByte;
      if (token == kTokenMany) {
        kindByte = in.Byte();
      } else {
        if (token < kTokenSingle) {
          why = "an unknown token";
          return false;
        }
        kindByte = static_cast<uint8_t>(token - kTokenSingle);
      }
      ReplayEvent e;
      if (!in.Ok() || !ReadEventData(in, kindByte, e, last)) {
        why = "an event cannot be read";
        return false;
      }
      // All events of a group get the same step, which moves on once after the group. After first
      // = 0, the bytes 0 5 22 mean five empty steps and then a pause (16 + 6) before step 5, which
      // leaves out.steps at 6.
      read.push_back({step, e});
    }
    ++step;
  }
  out.events.insert(out.events.end(), read.begin(), read.end());
  out.steps = step;
  return true;
}

}  // namespace

// The version stands outside any chunk, so a reader can refuse a newer format before it has to
// understand the chunks.
std::string ReplayWriter::Begin(const ReplayHeader& header) {
  Out out;
  out.Bytes() = std::string(Replay::kMagic);
  out.Var(Replay::kFormatVersion);
  Out h;
  WriteHeader(h, header);
  return out.Bytes() + MakeChunk('H', std::move(h.Bytes()));
}

// Walks steps and events side by side, with at as the next event to write. An event whose step has
// already gone by would stop at there, and the events behind it would not be written, so the order
// matters.
std::string ReplayWriter::Steps(uint64_t firstStep, uint64_t count, const std::vector<Replay::Fed>& events) {
  Out out;
  out.Var(firstStep);
  PointerState last;
  size_t at = 0;
  uint64_t empty = 0;
  // Joins neighbouring empty steps into one token. It has to run before an event's token, or that
  // event would land on too early a step.
  auto flushEmpty = [&] {
    if (empty == 0) return;
    out.Byte(kTokenEmpty);
    out.Var(empty);
    empty = 0;
  };
  for (uint64_t step = firstStep; step < firstStep + count; ++step) {
    size_t end = at;
    while (end < events.size() && events[end].step == step) ++end;
    const size_t n = end - at;
    if (n == 0) {
      ++empty;
      continue;
    }
    flushEmpty();
    // A step with more events than a reader takes is cut to that many: no
    // device feeds thousands of events between two steps.
    const size_t kept = std::min(n, kReplayMaxEventsPerStep);
    if (kept == 1) {
      WriteEventData(out, events[at].event, last,
                     static_cast<uint8_t>(kTokenSingle + static_cast<uint8_t>(events[at].event.kind)));
    } else {
      out.Byte(kTokenMany);
      out.Var(kept);
      for (size_t i = at; i < at + kept; ++i)
        WriteEventData(out, events[i].event, last, static_cast<uint8_t>(events[i].event.kind));
    }
    // Goes past the events that were cut as well, so the next step starts at its own.
    at = end;
  }
  // Without this, empty steps at the end would be lost and the next chunk's first step would not
  // match.
  flushEmpty();
  return MakeChunk('S', std::move(out.Bytes()));
}

std::string ReplayWriter::Chunk(char kind, std::string_view payload) { return MakeChunk(kind, payload); }

std::string ReplayWriter::RunEnd(uint64_t step) {
  Out out;
  out.Var(step);
  return MakeChunk('R', std::move(out.Bytes()));
}

std::string ReplayWriter::End(uint64_t steps) {
  Out out;
  out.Var(steps);
  return MakeChunk('E', std::move(out.Bytes()));
}

// Run ends come after the steps because DecodeReplay refuses one that lies beyond the steps read
// so far. An unfinished replay gets no end chunk, so it decodes as unfinished again.
std::string ReplayWriter::Encode(const Replay& r) {
  std::string bytes = Begin(r.header) + Steps(0, r.steps, r.events);
  for (uint64_t end : r.runEnds) bytes += RunEnd(end);
  if (r.complete) bytes += End(r.steps);
  return bytes;
}

bool DecodeReplay(std::string_view bytes, Replay& out, std::string& error) {
  out = {};
  if (bytes.size() > kReplayMaxFileBytes) {
    error = "it is larger than a replay may be (" + std::to_string(kReplayMaxFileBytes >> 20) + " MiB)";
    return false;
  }
  if (bytes.substr(0, Replay::kMagic.size()) != Replay::kMagic) {
    error = "it is not a replay file (it does not start with " + std::string(Replay::kMagic) + ")";
    return false;
  }
  In in(bytes.substr(Replay::kMagic.size()));
  const uint64_t version = in.Var();
  if (!in.Ok() || version == 0) {
    error = "its format version cannot be read";
    return false;
  }
  if (version > Replay::kFormatVersion) {
    error = "it was made by a newer game (replay format " + std::to_string(version) + "; this game reads up to " +
            std::to_string(Replay::kFormatVersion) + ")";
    return false;
  }
  out.version = static_cast<uint32_t>(version);
  bool haveHeader = false;
  size_t chunkIndex = 0;
  while (!in.AtEnd()) {
    const std::string where = "chunk " + std::to_string(chunkIndex + 1);
    const uint8_t kind = in.Byte();
    const uint64_t length = in.Var();
    // The length is compared first, so the subtraction cannot wrap; the 4 is the checksum that
    // must still follow the payload.
    if (!in.Ok() || length > in.Left() || in.Left() - length < 4) {
      out.damage = "the file is cut short in " + where;
      break;
    }
    // The payload, then its CRC over the kind and the payload.
    std::string payload(static_cast<size_t>(length), '\0');
    for (auto& c : payload) c = static_cast<char>(in.Byte());
    uint32_t crc = 0;
    for (int i = 0; i < 4; ++i) crc |= static_cast<uint32_t>(in.Byte()) << (8 * i);
    std::string crcInput(1, static_cast<char>(kind));
    crcInput += payload;
    if (Crc32(crcInput) != crc) {
      out.damage = "the file is damaged in " + where + " (its checksum does not match)";
      break;
    }
    // A reader confined to the payload cannot run on into the next chunk, whatever counts the
    // payload claims.
    In chunk(payload);
    // Any failure up to here ends in an error, as nothing can be played without a header. A second
    // header later on falls through to the unknown kinds.
    if (!haveHeader) {
      if (kind != 'H' || !ReadHeader(chunk, out.header)) {
        error = "its header cannot be read";
        return false;
      }
      haveHeader = true;
    } else if (kind == 'S') {
      std::string why;
      if (!ReadSteps(chunk, out, why)) {
        out.damage = "the file is damaged in " + where + ": " + why;
        break;
      }
    } else if (kind == 'R') {
      const uint64_t step = chunk.Var();
      // Run ends may repeat but not go back, and each must lie within steps already read.
      if (!chunk.Ok() || !chunk.AtEnd() || step > out.steps ||
          (!out.runEnds.empty() && step < out.runEnds.back())) {
        out.damage = "the file is damaged in " + where + ": a run ends out of order";
        break;
      }
      out.runEnds.push_back(step);
    } else if (kind == 'E') {
      const uint64_t steps = chunk.Var();
      // The end may name more steps than were read, and out.steps then takes the larger number;
      // fewer would contradict events already accepted.
      if (!chunk.Ok() || !chunk.AtEnd() || steps < out.steps || steps > kReplayMaxSteps) {
        out.damage = "the file is damaged in " + where + ": its end does not match its steps";
        break;
      }
      out.steps = steps;
      out.complete = true;
      // Whatever follows the end chunk is not looked at.
      break;
    } else {
      out.damage = "the file is damaged in " + where + ": unknown chunk kind";
      break;
    }
    ++chunkIndex;
  }
  if (!haveHeader) {
    error = out.damage.empty() ? "it has no header" : "its header cannot be read (" + out.damage + ")";
    return false;
  }
  return true;
}

// The size is checked before the buffer is allocated. Exactly that many bytes are read, so a file
// that has shrunk since then fails, and one that has grown is read up to the earlier size.
bool ReadReplayFile(const std::string& path, Replay& out, std::string& error) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = path + ": cannot be read (" + ec.message() + ")";
    return false;
  }
  if (size > kReplayMaxFileBytes) {
    error = path + ": it is larger than a replay may be (" + std::to_string(kReplayMaxFileBytes >> 20) + " MiB)";
    return false;
  }
  std::ifstream f(path, std::ios::binary);
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!f || !f.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    error = path + ": cannot be read";
    return false;
  }
  std::string why;
  if (!DecodeReplay(bytes, out, why)) {
    error = path + ": " + why;
    return false;
  }
  return true;
}

namespace {

// FNV-1a over 64-bit words: not a guard against forgery, only a check that
// two builds read the same content.
struct Digest {
  uint64_t h = 0xcbf29ce484222325ull;
  void Mix(std::string_view s) {
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
      uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      h = (h ^ w) * 0x100000001b3ull;
      // Multiplication carries changes only upwards; this brings the high bits down so that they
      // affect the low ones too.
      h ^= h >> 29;
    }
    for (; i < s.size(); ++i) h = (h ^ static_cast<unsigned char>(s[i])) * 0x100000001b3ull;
    // The length marks where one string ends: without it, "ab" then "c" would give the same result
    // as "a" then "bc".
    h = (h ^ s.size()) * 0x100000001b3ull;
  }
  std::string Hex() const {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
  }
};

std::vector<std::filesystem::path> ContentFiles(const std::string& root) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  // A listing that broke off counts as none, so that a partial folder does not get a digest.
  if (ec) files.clear();
  // Directory order is not specified, and the digest depends on the order of mixing.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::string ContentDigest(const std::string& contentRoot) {
  namespace fs = std::filesystem;
  const std::vector<fs::path> files = ContentFiles(contentRoot);
  if (files.empty()) return {};
  Digest d;
  std::string bytes;
  std::error_code ec;
  for (const fs::path& p : files) {
    // Relative names with forward slashes keep the folder's own location out of the digest.
    d.Mix(fs::relative(p, contentRoot, ec).generic_string());
    std::ifstream f(p, std::ios::binary);
    bytes.resize(static_cast<size_t>(fs::file_size(p, ec)));
    if (ec || !f.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return {};
    d.Mix(bytes);
  }
  return d.Hex();
}

// Trusts the cached digest only when its stamp equals one made now from names, sizes and times,
// without opening the content files.
std::string ContentDigestCached(const std::string& contentRoot, const std::string& cacheFile) {
  namespace fs = std::filesystem;
  const std::vector<fs::path> files = ContentFiles(contentRoot);
  if (files.empty()) return {};
  // The folder's stamp: every file's name, size and modification time.
  Digest stamp;
  std::error_code ec;
  // The folder's own path is part of the stamp, so a cache file written for another folder does
  // not match.
  stamp.Mix(fs::absolute(contentRoot, ec).generic_string());
  for (const fs::path& p : files) {
    stamp.Mix(fs::relative(p, contentRoot, ec).generic_string());
    const auto size = fs::file_size(p, ec);
    // Some C++ libraries count file times in a 128-bit integer, which to_string does not take.
    const auto time = static_cast<long long>(fs::last_write_time(p, ec).time_since_epoch().count());
    if (ec) return ContentDigest(contentRoot);
    stamp.Mix(std::to_string(size) + "/" + std::to_string(time));
  }
  std::string cachedStamp, cachedDigest;
  if (std::ifstream in(cacheFile); in >> cachedStamp >> cachedDigest) {
    // The length test drops a cache line whose digest was cut short.
    if (cachedStamp == stamp.Hex() && cachedDigest.size() == 16) return cachedDigest;
  }
  // The stamp was taken before this read, so a file whose time changes meanwhile gives another
  // stamp at the next call and the digest is made again.
  const std::string digest = ContentDigest(contentRoot);
  if (!digest.empty()) std::ofstream(cacheFile, std::ios::trunc) << stamp.Hex() << " " << digest << "\n";
  return digest;
}

}  // namespace sb
