/*
 * Runs one calculator line and gives back one line of output. RunCalcLine drops blank and comment
 * lines, splits the rest into tokens, takes the leading modes, finds the routine, parses its
 * arguments, calls it and prints the arguments, results and error state. The engine state is
 * global and parsing disturbs it, so it is reset before parsing and again before the modes are set
 * and the routine runs. A refusal on the way returns an input error in place of a result, and
 * CallGuard releases the arguments built so far. HelpText describes the same line format and lists
 * the routine table.
 */
#include "tools/calc/calc_line.hpp"

#include <algorithm>
#include <vector>

#include "engine/array/rt_array.hpp"
#include "engine/rt_state.hpp"
#include "tools/calc/calc_routines.hpp"

namespace tarvex::calc {
namespace {

bool IsBlank(char ch) {
  return ch == ' ' || ch == '\t';
}

// Splits at blanks; a token that starts with a quote runs to its closing quote.
bool Tokenize(std::string_view line, std::vector<std::string_view>* tokens, std::string* why) {
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && IsBlank(line[i]))
      ++i;
    if (i == line.size()) return true;
    const std::size_t from = i;
    // The token keeps its quotes and escapes, which Unquote takes off later. Tokens are views into
    // line, so the line's characters must outlive them.
    if (line[i] == '"') {
      ++i;
      // A backslash skips the character after it, so the \" in "a\"b" does not end the token. A
      // backslash at the very end of the line moves by one, which keeps i within the line.
      while (i < line.size() && line[i] != '"')
        i += (line[i] == '\\' && i + 1 < line.size()) ? 2 : 1;
      if (i >= line.size()) {
        *why = "a text has no closing quote";
        return false;
      }
      ++i;
      if (i < line.size() && !IsBlank(line[i])) {
        *why = "a text must be followed by a blank";
        return false;
      }
    } else {
      // A quote that does not start the token has no effect here, so P3.0:"1 2" is split at its
      // blank.
      while (i < line.size() && !IsBlank(line[i]))
        ++i;
    }
    tokens->push_back(line.substr(from, i - from));
  }
}

// -1 means not given. TakeMode uses it to find repeats, and RunCalcLine to leave the engine's
// start value alone.
struct Modes {
  int overflowCheck = -1;
  int roundMode = -1;
  int defaultFormat = -1;
};

// Takes an ovf=, round= or deffmt= token; false with *why when it is malformed or repeated,
// and false without a reason when the token is no mode at all.
bool TakeMode(std::string_view token, Modes* modes, std::string* why) {
  // Success returns from inside the chain, and both refusals fall through to false. Repetition is
  // tested first, so ovf=0 ovf=2 is reported as given twice.
  auto flag = [&](std::string_view prefix, int* slot) {
    const std::string_view value = token.substr(prefix.size());
    if (*slot != -1) {
      *why = std::string(prefix) + " is given twice";
    } else if (value != "0" && value != "1") {
      *why = std::string(prefix) + " takes 0 or 1";
    } else {
      *slot = value[0] - '0';
      return true;
    }
    return false;
  };
  if (token.starts_with("ovf=")) return flag("ovf=", &modes->overflowCheck);
  if (token.starts_with("round=")) return flag("round=", &modes->roundMode);
  if (token.starts_with("deffmt=")) {
    if (modes->defaultFormat != -1) {
      *why = "deffmt= is given twice";
      return false;
    }
    // The prefix has 7 characters, so a token of 8 carries exactly one more, at index 7.
    if (token.size() != 8) {
      *why = "deffmt= takes one character";
      return false;
    }
    // Going through unsigned char gives 0..255, so no character can be mistaken for the -1 of a
    // mode not given.
    modes->defaultFormat = static_cast<unsigned char>(token[7]);
    return true;
  }
  return false;
}

// Builds a fresh result, so output gathered before the refusal is dropped. The reason is kept
// twice, with the prefix for the output line and bare in why.
LineResult Refuse(const std::string& why) {
  LineResult r;
  r.inputError = true;
  r.output = "input error: " + why;
  r.why = why;
  return r;
}

// Changes ASCII letters only, whatever the locale.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

// Letters added, left out or changed to make one name the other, in any case; stops counting
// past limit.
std::size_t EditDistance(std::string_view a, std::string_view b, std::size_t limit) {
  // The distance is at least the difference in length, so names too far apart need no table. Past
  // this test the full distance is computed and may still exceed limit, so a caller compares with
  // > limit.
  if (a.size() > b.size() + limit || b.size() > a.size() + limit) return limit + 1;
  // One row of the usual edit-distance table is enough: before round i, row[j] is the distance
  // from the first i - 1 letters of a to the first j of b. With no letters of a, that is j
  // additions.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j)
    row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // Keeps the previous round's row[j - 1], which is overwritten before the next column needs it.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const std::size_t change = diagonal + (Upper(a[i - 1]) == Upper(b[j - 1]) ? 0 : 1);
      // The choices are to drop a letter of a, to add a letter of b, or to change or keep one.
      // NADN against NADNN gives 1, for the added N.
      row[j] = std::min({above + 1, row[j - 1] + 1, change});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Releases every argument of the call on every path out.
struct CallGuard {
  // The guard must be declared after its Call, so that it is destroyed first, while the arguments
  // still exist.
  Call& call;
  ~CallGuard() {
    for (int i = 0; i < call.count; ++i)
      ReleaseArgument(&call.args[i]);
  }
};

}  // namespace

const Routine* FindRoutineAnyCase(std::string_view name) {
  // The exact spelling goes first, so table order cannot decide between names that differ only in
  // case.
  if (const Routine* exact = FindRoutine(name)) return exact;
  int count = 0;
  const Routine* routines = Routines(&count);
  for (int i = 0; i < count; ++i) {
    if (SameIgnoringCase(routines[i].name, name)) return &routines[i];
  }
  return nullptr;
}

// Scores the mnemonics within two edits and returns the lowest, or an empty text when none is
// near. The score is twice the distance plus 1 for another length: against NADNN, NADMN scores 2
// and NADN scores 3.
std::string ClosestMnemonic(std::string_view name) {
  constexpr std::size_t kMostEdits = 2;
  // A name of a few letters is close to too many mnemonics to suggest one.
  if (name.size() <= kMostEdits || name.size() > 64) return {};
  int count = 0;
  const Routine* routines = Routines(&count);
  // Of two as close, the one of the name's length: a changed letter before one added or lost.
  std::string best;
  // The worst score within the limit is 2 * 2 + 1 = 5, so starting at 6 lets the first near
  // mnemonic in.
  std::size_t bestScore = 2 * (kMostEdits + 1);
  for (int i = 0; i < count; ++i) {
    const std::string_view mnemonic = routines[i].name;
    const std::size_t d = EditDistance(name, mnemonic, kMostEdits);
    if (d > kMostEdits) continue;
    const std::size_t score = 2 * d + (mnemonic.size() == name.size() ? 0 : 1);
    // The strict comparison keeps the earlier table entry on equal scores.
    if (score < bestScore) {
      bestScore = score;
      best = mnemonic;
    }
  }
  return best;
}

LineResult RunCalcLine(std::string_view line) {
  // A line that ended in CR LF and was split at the LF still carries the CR, which would otherwise
  // become part of the last token.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // Before the blank and comment test: a reader keeps only the start of an over-long line,
  // which may be all blanks.
  if (line.size() > kMaxLineLength)
    return Refuse("line longer than " + std::to_string(kMaxLineLength) + " characters");
  std::size_t first = 0;
  while (first < line.size() && IsBlank(line[first]))
    ++first;
  if (first == line.size() || line[first] == '#') {
    LineResult r;
    r.skipped = true;
    return r;
  }
  // Number texts go to the engine as NUL-terminated strings, which a NUL byte would cut short
  // unnoticed.
  if (line.find('\0') != std::string_view::npos) return Refuse("the line holds a NUL byte");
  // One line in, one line out: a caller that did not split at line ends gets no second line.
  if (line.find('\n') != std::string_view::npos) return Refuse("the line holds a line break");

  std::vector<std::string_view> tokens;
  std::string why;
  if (!Tokenize(line, &tokens, &why)) return Refuse(why);

  Modes modes;
  std::size_t t = 0;
  for (; t < tokens.size(); ++t) {
    // Modes are read only ahead of the routine. A refusal with why still empty means the token is
    // no mode, so t stays on it as the routine's name.
    if (!TakeMode(tokens[t], &modes, &why)) {
      if (!why.empty()) return Refuse(why);
      break;
    }
  }
  if (t == tokens.size()) return Refuse("no routine");
  const Routine* routine = FindRoutineAnyCase(tokens[t]);
  if (routine == nullptr) {
    std::string why = "unknown routine '" + std::string(tokens[t]) + "'";
    if (const std::string closest = ClosestMnemonic(tokens[t]); !closest.empty()) {
      why += " (did you mean " + closest + "?)";
    }
    return Refuse(why);
  }
  // Counts the tokens after the name: ovf=0, NADNN and three arguments make 5 tokens with t = 1,
  // so given is 3.
  const std::size_t given = tokens.size() - t - 1;
  if (given != static_cast<std::size_t>(routine->argCount)) {
    return Refuse(std::string(routine->name) + " takes " + std::to_string(routine->argCount) +
                  (routine->argCount == 1 ? " argument: " : " arguments: ") +
                  DescribeArguments(*routine));
  }

  // Parsing loads numbers through the engine, so it too begins from the start state and not from
  // what an earlier call left.
  ResetRtState();
  Call call;
  CallGuard guard{call};
  for (int i = 0; i < routine->argCount; ++i) {
    // Counted before it is parsed, so that the guard releases it even if ParseArgument fails after
    // obtaining storage.
    ++call.count;
    if (!ParseArgument(routine->args[i], tokens[t + 1 + i], &call.args[i], &why))
      return Refuse("argument " + std::to_string(i + 1) + ": " + why);
  }
  // The check is optional and sees the parsed arguments; null accepts them, and a text is the
  // reason for refusing.
  if (routine->check != nullptr) {
    if (const char* refused = routine->check(call)) return Refuse(refused);
  }

  // LoadExactText writes OverflowCheck and LastError, so the state is reset once more. The modes
  // must follow the reset, which would wipe them out; ovf=0 thus reaches the routine but not the
  // loading of its arguments.
  ResetRtState();
  ResetArrayRuntime();
  RtState& rt = Rt();
  if (modes.overflowCheck != -1) rt.OverflowCheck = static_cast<std::uint16_t>(modes.overflowCheck);
  if (modes.roundMode != -1) rt.RoundMode = static_cast<std::uint16_t>(modes.roundMode);
  if (modes.defaultFormat != -1) rt.DefaultFormat = static_cast<char>(modes.defaultFormat);
  routine->run(call);
  // Saved before anything is shown, because the code below clears LastError and runs NOUCP, while
  // the line has to report the routine's own error.
  const std::uint16_t lastError = rt.LastError;
  const std::string message = rt.Message;

  LineResult r;
  // Showing a value (NOUCP) can fail for want of memory; a line shown in part is refused.
  rt.LastError = 0;
  for (int i = 0; i < call.count; ++i) {
    // Integers, characters and texts only feed the routine and are left out of the output.
    if (!IsPrinted(call.args[i].kind)) continue;
    r.output += FormatArgument(call.args[i]) + " ";
  }
  if (rt.LastError == static_cast<std::uint16_t>(RtError::OutOfMemory)) {
    ResetRtState();
    return Refuse("not enough memory to show the result");
  }
  // These fields end in one blank, and err= follows in every case, so the separators need no
  // special handling.
  for (const auto& [name, value] : call.written)
    r.output += std::string(name) + "=" + std::to_string(value) + " ";
  if (call.hasAnswer) r.output += "ret=" + std::to_string(call.answer) + " ";
  if (call.hasOut) r.output += "out=" + QuoteText(call.out) + " ";
  // The message comes last because it may hold blanks and runs to the end of the line.
  r.output += "err=" + std::to_string(lastError) + " msg=" + message;
  // Leaves the global state at its start values for the next user of the engine.
  ResetRtState();
  return r;
}

std::string HelpText() {
  // Limits such as 37, 20000, 10000 and 32767 are typed into this text, so a changed constant has
  // to be changed here as well; kMaxLineLength is inserted from its constant. A new mode or
  // argument kind needs its entry here too.
  std::string out =
      "Usage: tarvex-calc [FILE...]\n"
      "  or:  tarvex-calc --help | --version\n"
      "\n"
      "Runs decimal engine routines by mnemonic, one command a line, from the files named\n"
      "(\"-\" is standard input) or from standard input, and prints one line per command.\n"
      "\n"
      "  [ovf=0|1] [round=0|1] [deffmt=C] ROUTINE ARG ...\n"
      "\n"
      "Every line starts from the engine's start state (LastError 0, Message empty, Depth 0,\n"
      "RoundMode 0, OverflowCheck 1, DefaultFormat 'P'); ovf=, round= and deffmt= set\n"
      "OverflowCheck, RoundMode and DefaultFormat before the call. Blank lines and lines whose\n"
      "first non-blank character is # are skipped. Mnemonics are matched without regard to\n"
      "case (nadnn is NADNN), as the control's operation names are. Arguments come in the\n"
      "routine's own order:\n"
      "\n"
      "  number  F<I>.<P>:<text>: F is P (packed) or Z (zoned), I and P in 0..37,\n"
      "          I + P >= 1; the text is loaded with NPVCP and '.' under OverflowCheck 1 and\n"
      "          must load exactly; or F<I>.<P>=<hex>, the digit block byte by byte, e.g.\n"
      "          P3.0=000D (negative zero); or F<I>.<P>@null, a number without digit storage\n"
      "  _       the header that a constructor fills\n"
      "  array   AF<I>.<P>@<base>:<v1>,<v2>,...: an array of that format and element shape,\n"
      "          base 0..20000 and 1..10000 elements, each value loaded like a number's text\n"
      "          (exactly, under OverflowCheck 1); or AF<I>.<P>@<base>#<n>, n zero elements;\n"
      "          or AF<I>.<P>@<base>=<hex>, the whole storage block byte by byte, as printed\n"
      "          (the element count follows from its length). The storage block is at most\n"
      "          32767 bytes (packed elements take (I+P)/2+1 bytes, zoned I+P); an array\n"
      "          without storage comes only from a constructor or ADE.\n"
      "  _A      the array header that an array constructor fills\n"
      "  flag    a found flag of a lookup, an integer 0..255 (the lookup writes 0 or 1)\n"
      "  int8    a decimal integer, -128..127\n"
      "  int16   a decimal integer, -32768..32767\n"
      "  char    one character, or a one-character text such as \" \"\n"
      "  text    \"...\" with the escapes \\\" and \\\\, or @null for no text\n"
      "\n"
      "A text that a routine writes (NOUCP, NOUP, NOUPH, the normalized text of ScanNumberText)\n"
      "is not given on the line: NOUCP , P7.2:-1234567.5\n"
      "\n"
      "Output, fields separated by one space: every number and array argument after the call,\n"
      "in its place, a number as F<I>.<P>:<hex>:<plain> (plain is NOUCP with '.') or\n"
      "F<I>.<P>@null, an array as AF<I>.<P>@<base>:<hex>:<v1>,<v2>,... (hex the whole storage\n"
      "block, the values as NOUCP with '.') or AF<I>.<P>@<base>@null; then what a lookup wrote:\n"
      "found=<0|1> index=<n> (AKHNPPI greater=<0|1> equal=<0|1> index=<n>, AKMNPPI\n"
      "less=<0|1> equal=<0|1> index=<n>); ret=<n> for NEQN, NGTN, NLTN, NumIsZero,\n"
      "NumIsPositive, NumIsNegative, ScanNumberText (the position of the refused character\n"
      "from 1, or 0 for a number), ArrayElementSize, the comparators (-1, 0 or 1) and the\n"
      "whole-array tests ArrayAll... (0 or 1); out=\"<text>\" for a text the routine wrote;\n"
      "err=<LastError>; msg=<Message> to the end of the line. A line that cannot be run\n"
      "prints \"input error: <why> (line N)\", N counting every line of its file (blank and\n"
      "comment lines too), standard error gets \"tarvex-calc: FILE:N: <why>\", and the run\n"
      "goes on; an unknown mnemonic names the closest one. Lines are at most " +
      std::to_string(kMaxLineLength) +
      " characters.\n"
      "\n"
      "Exit status: 0, or 1 when any line was an input error, or 2 when a file cannot be read.\n"
      "\n"
      "Example:\n"
      "  NADNN P3.0:999 P3.0:1 P3.0:0\n"
      "  P3.0:999F:999 P3.0:001F:1 P3.0:999F:999 err=81 msg=KVR error - Numeric Overflow! "
      "Operation: NADNN\n"
      "  AKENPI P3.0:7 0 1 AP3.0@1:5,7,9,7\n"
      "  P3.0:007F:7 AP3.0@1:005F007F009F007F:5,7,9,7 found=1 index=2 err=0 msg=\n"
      "\n"
      "Routines:\n";
  int count = 0;
  const Routine* routines = Routines(&count);
  for (int i = 0; i < count; ++i) {
    std::string name = routines[i].name;
    // Pads the name to 24 columns so that the argument lists line up; a longer name still gets one
    // blank. 5 letters are followed by 19 blanks, 24 letters by 1.
    name.resize(name.size() < 24 ? 24 : name.size() + 1, ' ');
    out += "  " + name + DescribeArguments(routines[i]) + "\n";
  }
  // These remarks name routines by hand and, unlike the list above, do not follow the table when
  // it changes.
  out +=
      "\n"
      "NOUPH takes an attribute text applied to a fresh default list, e.g. \"[NB(][NA)]\".\n"
      "NVZP and NVPP load the target from the digit block of a zoned or packed number of the\n"
      "same digit count. Left out: NSGP (lending storage has no meaning on a line), NumDestroy\n"
      "and NumStorageSize (no engine operations), WidestAttributes (not an operation). A line\n"
      "cannot name one number or array twice, so NASN(x, x), AADA(t, t) and the like cannot be\n"
      "written.\n"
      "The lookups take their found flags and start index on the line (AKENPI P3.0:7 0 1 ...).\n"
      "AIXI fills the view _ with the element at the (clamped) index; it prints as a number.\n"
      "The sort's comparators take two numbers whose digit blocks stand for two elements:\n"
      "ComparePacked... two packed, CompareZoned... two zoned numbers, both of one block size\n"
      "(ComparePackedAscending P3.0:-5 P3.0:2 gives ret=-1). Left out of the arrays:\n"
      "WidestAttributes (not an operation) and ResetArrayRuntime (run before every line).\n";
  return out;
}

}  // namespace tarvex::calc
