// Properties of the text conversions that must hold for any input, shared by the libFuzzer
// targets and by a seeded test that runs the same checks under the sanitizers. Each check takes
// raw bytes and returns an empty string, or a description of the property it found broken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/engine.hpp"
#include "host/host_texts.hpp"
#include "text/attributes.hpp"
#include "text/number_to_text.hpp"
#include "text/text_state.hpp"
#include "text/text_to_number.hpp"

namespace tarvex::fuzzcheck {

// Decimal points a value text can carry and read back.
inline constexpr char kPoints[] = {'.', ',', '\'', ';', '/', 'x'};

// The bytes up to the first NUL, as a text.
inline std::string TextOf(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // With no NUL in the data, find returns npos and substr keeps the whole text, so the input need
  // not be terminated.
  return text.substr(0, text.find('\0'));
}

// Writes two hex digits per storage byte, high half first, so 0x5D gives "5D". Comparing two
// results compares the stored bytes themselves, not just the numeric values.
inline std::string HexOf(const RtObject* n) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (int i = 0; i < NumStorageSize(n); ++i) {
    out += kHex[n->Storage[i] >> 4];
    out += kHex[n->Storage[i] & 0x0F];
  }
  return out;
}

// Bytes: point, IntLen, Precision, flags (format, OverflowCheck), then the text.
inline std::string CheckNumberText(const std::uint8_t* data, std::size_t size) {
  // Four header bytes are needed before any text. A shorter input counts as passing.
  if (size < 4) return "";
  ResetEngine();
  const char point = kPoints[data[0] % sizeof kPoints];
  int intLen = data[1] % 38;
  const int precision = data[2] % 38;
  // Both lengths lie in 0 to 37. Header bytes 38 and 0 would ask for a number without any digits,
  // so IntLen becomes 1.
  if (intLen + precision == 0) intLen = 1;
  const char format = (data[3] & 1) ? 'Z' : 'P';
  const std::uint16_t overflowCheck = (data[3] & 2) ? 0 : 1;
  const std::string text = TextOf(data + 4, size - 4);

  const char* normalized = nullptr;
  const std::size_t position = ScanNumberText(text.c_str(), point, &normalized);
  if (normalized == nullptr) return "scan left no normalized text";
  if (position != 0) {
    // A position of 0 means accepted, so a refusal must name a position from 1 to the text's size.
    // An empty text can therefore never be refused.
    if (position > text.size()) return "refused position past the text";
    if (normalized[0] != '\0') return "a refused text has a normalized form";
  } else {
    // Copied because the second scan below assigns the pointer again. Scanning a normalized text
    // must change nothing.
    const std::string first = normalized;
    if (first.empty() || first.size() > static_cast<std::size_t>(kNormalizedTextMax))
      return "normalized text of length " + std::to_string(first.size());
    if (ScanNumberText(first.c_str(), point, &normalized) != 0 || first != normalized)
      return "normalized text '" + first + "' does not scan to itself";
  }
  // Stays empty for a refused text, which the checks in the loop rely on.
  const std::string scanned = position == 0 ? std::string(normalized) : std::string();

  std::string failure;
  for (bool rounding : {false, true}) {
    RtObject n;
    NCOCII(format, static_cast<std::int16_t>(intLen), static_cast<std::int16_t>(precision), &n);
    // Taken before the load, so that a refused load can be shown to leave every stored byte as it
    // was.
    const std::string before = HexOf(&n);
    Rt().LastError = 0;
    Rt().OverflowCheck = overflowCheck;
    if (rounding) {
      NPWCP(point, text.c_str(), &n);
    } else {
      NPVCP(point, text.c_str(), &n);
    }
    // Saved at once, because the round trip below calls the engine again.
    const std::uint16_t error = Rt().LastError;
    if (Rt().Depth != 0) failure = "depth left at " + std::to_string(Rt().Depth);
    if (error != 0 && error != 27 && error != 81) failure = "load error " + std::to_string(error);
    // Error 27 must come exactly when the scan refused the text, so 81 is accepted only for a text
    // that scanned. Normalized texts over 98 characters are left out here: they scan, yet must
    // fail with 27, as checked after the round trip.
    if ((position != 0) != (error == 27) && scanned.size() <= 98)
      failure = "scan and load disagree on '" + text + "'";
    if (error != 0 && HexOf(&n) != before) failure = "a refused load changed the value";
    if (error == 0 && failure.empty()) {
      char value[kValueTextMax + 1];
      NOUCP(point, value, sizeof value, &n);
      const char* valueNormalized = nullptr;
      // A value text such as "-0.00" that normalizes to "0" has lost its sign. Its reload is
      // tested for being zero, not for equal bytes.
      const bool negativeZero = value[0] == '-' &&
                                ScanNumberText(value, point, &valueNormalized) == 0 &&
                                std::strcmp(valueNormalized, "0") == 0;
      // A number that fits the shape loads exactly: its value text is the scanned number.
      if (!scanned.empty()) {
        // With point '.', a scanned "-12.5" gives digits "12.5", whole 2 and fraction 1. It fits
        // IntLen 2 with Precision 1, but not IntLen 1.
        const std::string digits = scanned[0] == '-' ? scanned.substr(1) : scanned;
        const std::size_t at = digits.find(point);
        const std::size_t whole = at == std::string::npos ? digits.size() : at;
        const std::size_t fraction = at == std::string::npos ? 0 : digits.size() - at - 1;
        // A lone zero before the point needs no integer digit, so "0.5" fits even with IntLen 0.
        const bool fits = (whole <= static_cast<std::size_t>(intLen) || digits == "0" ||
                           (whole == 1 && digits[0] == '0')) &&
                          fraction <= static_cast<std::size_t>(precision);
        const char* loaded = nullptr;
        ScanNumberText(value, point, &loaded);
        if (fits && scanned != loaded)
          failure = "'" + text + "' loads as '" + value + "', not as '" + scanned + "'";
      }
      RtObject again;
      NCOCII(format, static_cast<std::int16_t>(intLen), static_cast<std::int16_t>(precision),
             &again);
      // Switched on whatever the input chose: a value text written from a number of this shape
      // must fit the same shape again.
      Rt().OverflowCheck = 1;
      NPVCP(point, value, &again);
      if (Rt().LastError != 0) {
        failure = std::string("value text '") + value + "' does not load back";
      } else if (!negativeZero && HexOf(&again) != HexOf(&n)) {
        failure = std::string("value text '") + value + "' loads back as " + HexOf(&again);
      } else if (negativeZero && NumIsZero(&again) != 1) {
        failure = "a negative zero does not load back as zero";
      }
      NumDestroy(&again);
    }
    if (failure.empty() && scanned.size() > 98 && error != 27)
      failure = "a normalized text over 98 characters was loaded";
    // Runs on success and failure alike, which is why failures are collected in a string and
    // returned only afterwards.
    NumDestroy(&n);
    if (!failure.empty()) return failure;
  }
  return "";
}

inline bool HasDigitOrBracket(const char* text) {
  for (; *text != '\0'; ++text) {
    if ((*text >= '0' && *text <= '9') || *text == '[' || *text == ']') return true;
  }
  return false;
}

// Walks the values in number order and adds up their lengths. Each must start right after the
// previous one's NUL: a one-character value followed by an empty one takes 2 + 1 bytes, so the
// next starts at offset 3. The final sum must equal BlockSize.
inline std::string CheckListInvariants(const AttributeList* list) {
  int size = 0;
  for (int n = 1; n <= kAttributeCount; ++n) {
    const char* value = GetAttribute(list, n);
    if (value != list->Block + size) return "attribute " + std::to_string(n) + " not where it lies";
    const std::size_t length = std::strlen(value);
    if (length > static_cast<std::size_t>(kAttributeValueMax))
      return "attribute " + std::to_string(n) + " too long";
    if (HasDigitOrBracket(value)) return "attribute " + std::to_string(n) + " holds a digit";
    size += static_cast<int>(length) + 1;
  }
  if (size != list->BlockSize) return "block size out of step";
  if (std::strlen(GetAttribute(list, Attribute::DI)) != 1) return "DI is not one character";
  if (std::strlen(GetAttribute(list, Attribute::DV)) != 1) return "DV is not one character";
  if (GetAttribute(list, Attribute::DP)[0] == '\0') return "DP is empty";
  const char* na = GetAttribute(list, Attribute::NA);
  const char* nb = GetAttribute(list, Attribute::NB);
  const char* pa = GetAttribute(list, Attribute::PA);
  const char* pb = GetAttribute(list, Attribute::PB);
  if (!*na && !*nb && !*pa && !*pb) return "all sign texts empty";
  // Only a nonempty NA or NB is compared with its partner, so a pair may be empty on both sides as
  // long as the other pair is not.
  if ((*na && std::strcmp(na, pa) == 0) || (*nb && std::strcmp(nb, pb) == 0))
    return "a sign text equals its partner";
  return "";
}

// Bytes: shape and allocation-failure control, 8 digit bytes, then the attribute text.
inline std::string CheckAttributeText(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return "";
  ResetEngine();
  ResetTextState();
  AttributeList* list = NewAttributeList();
  if (list == nullptr) return "no list";
  // Set after the list exists, so the limit affects the parsing and not the list's creation. A
  // first byte of 0x81 passes 1.
  if (data[0] & 0x80) FailTextAllocationsAfterForTesting(data[0] & 0x07);
  const std::string text = TextOf(data + 10, size - 10);
  // No result is looked at: malformed text or a failed allocation must still leave a list that
  // meets every invariant.
  ParseAttributeText(list, text.c_str());
  ResetTextState();  // lifts the allocation limit
  Rt().LastError = 0;
  std::string failure = CheckListInvariants(list);
  if (failure.empty()) {
    // A number of up to 37 integer digits taken from the input, maybe negative or odd-signed.
    RtObject n;
    const int intLen = 1 + data[1] % 37;
    const int precision = data[0] % 4;
    NCOCII('P', static_cast<std::int16_t>(intLen), static_cast<std::int16_t>(precision), &n);
    const int bytes = NumStorageSize(&n);
    // The bytes go in unchecked, so half-bytes that are not decimal digits reach the formatter
    // too.
    for (int i = 0; i < bytes; ++i)
      n.Storage[i] = static_cast<std::uint8_t>(i < 8 ? data[2 + i] : 0x99);
    char full[4096];
    NOUPH(&n, list, full, sizeof full);
    // Four extra bytes behind the bound keep the 0x7E fill unless NOUPH writes too far.
    char out[kWindowTextMax + 1 + 4];
    std::memset(out, 0x7E, sizeof out);
    NOUPH(&n, list, out, kWindowTextMax + 1);
    if (std::memcmp(out + kWindowTextMax + 1, "\x7E\x7E\x7E\x7E", 4) != 0) {
      failure = "display text written past its bound";
    } else if (std::strlen(out) > kWindowTextMax) {
      failure = "display text longer than the window text bound";
    } else if (std::string(full).substr(0, kWindowTextMax) != out) {
      // The large buffer serves as the reference: cutting its text to the bound must give exactly
      // the bounded result.
      failure = "a bounded display text is not the start of the whole one";
    } else if (Rt().LastError != 0) {
      failure = "formatting raised " + std::to_string(Rt().LastError);
    }
    NumDestroy(&n);
  }
  FreeAttributeList(list);
  return failure;
}

}  // namespace tarvex::fuzzcheck
