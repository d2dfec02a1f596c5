/*
 * A test adds entries, fills them through chained calls and then asks for the bytes or for a file
 * on disk. Numbers are not encoded until Build, where the version picks the layout and Put applies
 * the byte order. The overrides are read at that moment too, so they can be set at any point
 * before it.
 */
#pragma once
// Writes correction-profile files for the tests: either layout, either byte
// order, and the overrides that make malformed files.

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ProfileWriter {
 public:
  struct Field {
    int size;
    int64_t value;
  };
  struct Entry {
    uint16_t tag = 0;
    // The fourth and fifth values default to 0xFF because they are written as single bytes.
    uint16_t q[7] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFF, 0xFF, 0xFFFF, 0xFFFF};
    std::vector<Field> payload;
    std::optional<int> headerLength;  // new layout, default 18
    std::optional<int> entryLength;   // new layout, default header + payload

    Entry& U8(int64_t v) { return Add(1, v); }
    Entry& U16(int64_t v) { return Add(2, v); }
    Entry& U32(int64_t v) { return Add(4, v); }
    // index counts from 1 to 7, so Q(4, v) sets q[3].
    Entry& Q(int index, uint16_t value) {
      q[index - 1] = value;
      return *this;
    }
    Entry& Add(int size, int64_t v) {
      payload.push_back({size, v});
      return *this;
    }
  };

  ProfileWriter(std::string version, bool bigEndian) : version_(std::move(version)), big_(bigEndian) {}

  // The reference points into entries_, and the next Add may move that storage, so finish one
  // entry before adding another.
  Entry& Add(uint16_t tag) {
    Entry entry;
    entry.tag = tag;
    entries_.push_back(entry);
    return entries_.back();
  }

  std::optional<uint32_t> areaOffset;
  std::optional<uint32_t> entriesEnd;
  std::optional<uint16_t> entryCount;
  std::optional<uint16_t> blockTag1103;
  std::string magic = "OndixTonalustrineRP";
  std::string byteOrderMark;

  std::vector<uint8_t> Build() const {
    // A version of 0120 still selects the old layout and 0121 the new one. The string must start
    // with a number, or stoi throws, and needs four characters for the copy below.
    const bool oldLayout = std::stoi(version_) <= 120;
    std::vector<uint8_t> body;
    for (const Entry& e : entries_) oldLayout ? OldEntry(e, body) : NewEntry(e, body);
    std::vector<uint8_t> out(98, 0);
    for (size_t i = 0; i < magic.size() && i < 20; ++i) out[i] = static_cast<uint8_t>(magic[i]);
    for (int i = 0; i < 4; ++i) out[20 + i] = static_cast<uint8_t>(version_[i]);
    // An overridden mark changes only these two bytes; the numbers still follow big_.
    const std::string mark = byteOrderMark.empty() ? (big_ ? "MM" : "II") : byteOrderMark;
    out[24] = static_cast<uint8_t>(mark[0]);
    out[25] = static_cast<uint8_t>(mark[1]);
    Put(out, 26, 2, 0x0102);
    Put(out, 28, 2, 0x1101);
    Put(out, 34, 2, 0x1102);
    Put(out, 68, 2, blockTag1103.value_or(0x1103));
    Put(out, 90, 2, 0x1104);
    Put(out, 92, 2, 7);
    Put(out, 94, 2, 0x1105);
    const uint16_t count = entryCount.value_or(static_cast<uint16_t>(entries_.size()));
    if (oldLayout) {
      // In the old layout the entries follow the header directly and the area comes after them, so
      // 40 bytes of entries put it at 98 + 40 = 138.
      Put(out, 30, 4, areaOffset.value_or(static_cast<uint32_t>(98 + body.size())));
      Put(out, 96, 2, count);
      out.insert(out.end(), body.begin(), body.end());
      return out;
    }
    const uint32_t area = areaOffset.value_or(98);
    Put(out, 30, 4, area);
    // An offset above 98 is padded with zeros up to the index. A smaller one changes only the
    // stored number, as the index still lands at 98.
    if (out.size() < area) out.resize(area, 0);
    std::vector<uint8_t> index(10, 0);
    Put(index, 0, 2, 0x2101);
    Put(index, 2, 4, entriesEnd.value_or(static_cast<uint32_t>(area + 10 + body.size())));
    Put(index, 6, 2, 0x2102);
    Put(index, 8, 2, count);
    out.insert(out.end(), index.begin(), index.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }

  std::string Write(const std::string& path) const {
    const std::vector<uint8_t> bytes = Build();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
  }

 private:
  void Put(std::vector<uint8_t>& out, size_t at, int size, int64_t value) const {
    if (out.size() < at + size) out.resize(at + size, 0);
    // 0x1102 in two bytes becomes 11 02 in big-endian order and 02 11 otherwise; bits that do not
    // fit the size are dropped.
    for (int i = 0; i < size; ++i) {
      const int shift = big_ ? 8 * (size - 1 - i) : 8 * i;
      out[at + i] = static_cast<uint8_t>((static_cast<uint64_t>(value) >> shift) & 0xFF);
    }
  }
  void Append(std::vector<uint8_t>& out, int size, int64_t value) const { Put(out, out.size(), size, value); }
  std::vector<uint8_t> Payload(const Entry& e) const {
    std::vector<uint8_t> p;
    for (const Field& f : e.payload) Append(p, f.size, f.value);
    return p;
  }
  // An old entry has a header of 12 bytes that stores no lengths and leaves out q[6].
  void OldEntry(const Entry& e, std::vector<uint8_t>& out) const {
    Append(out, 2, e.tag);
    Append(out, 2, e.q[0]);
    Append(out, 2, e.q[1]);
    Append(out, 2, e.q[2]);
    Append(out, 1, e.q[3]);
    Append(out, 1, e.q[4]);
    Append(out, 2, e.q[5]);
    const std::vector<uint8_t> p = Payload(e);
    out.insert(out.end(), p.begin(), p.end());
  }
  void NewEntry(const Entry& e, std::vector<uint8_t>& out) const {
    const int header = e.headerLength.value_or(18);
    const std::vector<uint8_t> p = Payload(e);
    std::vector<uint8_t> h;
    Append(h, 2, e.tag);
    Append(h, 2, e.entryLength.value_or(static_cast<int>(header + p.size())));
    Append(h, 2, header);
    Append(h, 2, e.q[0]);
    Append(h, 2, e.q[1]);
    Append(h, 2, e.q[2]);
    Append(h, 1, e.q[3]);
    Append(h, 1, e.q[4]);
    Append(h, 2, e.q[5]);
    Append(h, 2, e.q[6]);
    // The fields above fill exactly 18 bytes, so another header length either adds zeros or cuts
    // fields off. An overridden entry length changes only the stored number, not the bytes that
    // follow.
    h.resize(header, 0);
    out.insert(out.end(), h.begin(), h.end());
    out.insert(out.end(), p.begin(), p.end());
  }

  std::string version_;
  bool big_;
  std::vector<Entry> entries_;
};
