// The engine side by side with its peers in one binary: libmpdec (a context with enough
// precision, then a quantize to the target's decimals) and libcob (the calls its compiler
// generates for COMP-3 ADD, SUBTRACT, MULTIPLY ... ROUNDED, DIVIDE ... ROUNDED and
// DIVIDE ... REMAINDER). Every row works on the same 8 operand values, all digits filled, mixed
// signs; an in-place row adds (or subtracts) each operand and then its negation, so the target
// never drifts. Names read operation/shape/implementation; bench/table.py turns a run into the
// table of ratios.
//
// `tarvex_bench_peers --count=NAME --iterations=N` runs one row's body N times without the
// benchmark library, for instruction counts under valgrind.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "formhost/form_host.hpp"
#include "host/messages.hpp"
#include "host/module.hpp"
#include "text/number_to_text.hpp"
#include "text/text_to_number.hpp"

#ifdef TARVEX_HAVE_MPDEC
extern "C" {
#include <mpdecimal.h>
}
#endif
#ifdef TARVEX_HAVE_LIBCOB
#include <gmp.h>
#include <libcob.h>
#endif

namespace tarvex::bench {
namespace {

// Operands per row. An in-place body runs 2 * kValues = 16 operations, a three-operand body 8, so
// changing this changes the work done by one call of a body and the ops value reported with it.
constexpr int kValues = 8;

// intLen and precision are the digits before and after the point. TotLen decides the layouts
// below: 7.2 has 9 digits, 20.18 has 38, so one is odd and the other even, which matters to the
// packed padding in CobField.
struct Shape {
  const char* name;
  int intLen;
  int precision;
  int TotLen() const { return intLen + precision; }
};
constexpr Shape kShapes[] = {{"7.2", 7, 2}, {"20.18", 20, 18}};

// The kValues operands of a row as digit strings (TotLen digits) and signs.
struct Operand {
  // Holds digits without sign or point, most significant first. Text cuts them at intLen, so it
  // must be given the intLen of the shape they were made for: "000012345" with 7 gives
  // "0000123.45".
  std::string digits;
  bool negative;
  std::string Text(int intLen) const {  // "-1234567.89"
    std::string t = negative ? "-" : "";
    t += digits.substr(0, static_cast<std::size_t>(intLen));
    if (digits.size() > static_cast<std::size_t>(intLen)) {
      t += ".";
      t += digits.substr(static_cast<std::size_t>(intLen));
    }
    return t;
  }
};

// Every digit filled; `leadingZeros` zeros first and a leading digit at most `top`.
std::vector<Operand> Operands(const Shape& s, int seed, int leadingZeros, int top) {
  std::vector<Operand> out;
  // The generator is seeded from the argument alone, so each implementation that asks for the same
  // seed gets identical operands. The state must not be 0, because the xor-shift steps below would
  // then yield 0 for good.
  std::uint32_t x = 2463534242u + static_cast<std::uint32_t>(seed) * 7919u;
  for (int v = 0; v < kValues; ++v) {
    Operand o;
    // x carries on from one operand to the next, which makes the values differ. It also steps for
    // digits that are overwritten below, so leadingZeros changes the leading digits but not the
    // pseudo-random tail.
    for (int k = 0; k < s.TotLen(); ++k) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      int d = static_cast<int>(x % 10);
      if (k < leadingZeros) d = 0;
      // The first significant digit falls in 1..top. With top 4 it is at most 4, so two such
      // operands add up to less than 10 units of the leading place and the sum still fits the
      // shape.
      if (k == leadingZeros) d = 1 + d % top;
      o.digits.push_back(static_cast<char>('0' + d));
    }
    // Signs alternate, starting negative for an odd seed. Seeds 2 and 3 therefore pair opposite
    // signs at each index: add_into works out a difference of magnitudes, sub_into a sum, and
    // products and quotients come out negative.
    o.negative = (v + seed) % 2 == 1;
    out.push_back(o);
  }
  return out;
}

Operand Negated(Operand o) {
  o.negative = !o.negative;
  return o;
}

// ---- The engine -------------------------------------------------------------------------------

struct EngineNumber {
  // Value-initialised before NCOCII sets it up. The order in the constructor matters: NCOCII gets
  // the format and lengths, and only then does NPVCP load the text into the number.
  RtObject n{};
  EngineNumber(char format, const Shape& s, const Operand& o) {
    NCOCII(format, static_cast<std::int16_t>(s.intLen), static_cast<std::int16_t>(s.precision), &n);
    NPVCP('.', o.Text(s.intLen).c_str(), &n);
  }
  // The wrapper owns the number, so copying is deleted below; two copies would each pass the same
  // contents to NumDestroy.
  ~EngineNumber() { NumDestroy(&n); }
  EngineNumber(const EngineNumber&) = delete;
  EngineNumber& operator=(const EngineNumber&) = delete;
};

using EngineNumbers = std::vector<std::unique_ptr<EngineNumber>>;
// EngineNumber can be neither copied nor moved, so the vector holds pointers. Growing the vector
// leaves the numbers at their addresses.
EngineNumbers MakeEngine(char format, const Shape& s, const std::vector<Operand>& ops) {
  EngineNumbers out;
  for (const Operand& o : ops)
    out.push_back(std::make_unique<EngineNumber>(format, s, o));
  return out;
}

// A row's body: one call runs `ops` operations.
struct Body {
  // std::function needs a copyable callable, which is why the closures hold their operands by
  // shared_ptr. The operands live as long as some copy of the body does.
  std::function<void()> run;
  int ops;
};

// ---- The registry of rows -------------------------------------------------------------------

struct Row {
  std::string name;
  // Builds operands and body on demand. Registering a row therefore costs only a name and a
  // closure, and a run of one row never sets up the others.
  std::function<Body()> make;
};
// The registry is created on first use and filled by RegisterAll. The benchmark registration,
// RunCount and the row listing in main read it, so they see nothing before that call.
std::vector<Row>& Rows() {
  static std::vector<Row> rows;
  return rows;
}
void AddRow(const std::string& name, std::function<Body()> make) {
  Rows().push_back({name, std::move(make)});
}

std::string Name(const char* op, const Shape& s, const char* who) {
  return std::string(op) + "/" + s.name + "/" + who;
}

using InPlace = RtObject* (*)(const RtObject*, RtObject*);
using IntoTarget = RtObject* (*)(const RtObject*, const RtObject*, RtObject*);

// format goes to NCOCII for operands and targets alike, and suffix keeps the names apart:
// "add_into/7.2/engine" and "add_into/7.2/engine_zoned" run the same routines on different storage
// formats.
void AddEngineRows(char format, const char* suffix) {
  for (const Shape& s : kShapes) {
    const std::string who = std::string("engine") + suffix;
    struct InPlaceRow {
      const char* op;
      InPlace routine;
    };
    // These routines take the operand first and the target last, the reverse of the libcob and
    // libmpdec calls further down.
    for (InPlaceRow r : {InPlaceRow{"add_in_place", NADN}, InPlaceRow{"sub_in_place", NSUN}}) {
      AddRow(Name(r.op, s, who.c_str()), [s, format, r] {
        auto ops = Operands(s, 1, 0, 4);
        auto x = std::make_shared<EngineNumbers>(MakeEngine(format, s, ops));
        std::vector<Operand> neg;
        for (const Operand& o : ops)
          neg.push_back(Negated(o));
        auto y = std::make_shared<EngineNumbers>(MakeEngine(format, s, neg));
        // top 1 forces a leading digit of 1. For 7.2 the target starts below 2,000,000 and an
        // operand stays below 5,000,000, so the intermediate result stays under 7,000,000 and
        // never overflows seven integer digits.
        auto t = std::make_shared<EngineNumber>(format, s, Operands(s, 9, 0, 1)[0]);
        return Body{[x, y, t, r] {
                      for (int v = 0; v < kValues; ++v) {
                        // The call with x moves the target away and the one with y brings it back.
                        // Both must stay in the same pass, or the target would wander between
                        // operands and could outgrow its digits.
                        r.routine(&(*x)[static_cast<std::size_t>(v)]->n, &t->n);
                        r.routine(&(*y)[static_cast<std::size_t>(v)]->n, &t->n);
                      }
                      benchmark::DoNotOptimize(t->n.Storage[0]);
                    },
                    2 * kValues};
      });
    }
    struct IntoRow {
      const char* op;
      IntoTarget routine;
      int leadingZeros;  // of both operands, so that products fit
      int top;
    };
    // Zeros for half the integer digits, rounded up, keep products in range. For 7.2 this is 4,
    // leaving three integer digits: 999.99 * 999.99 is below 1,000,000. For 20.18 it is 10,
    // leaving ten, and the product stays below 10^20.
    const int half = (s.intLen + 1) / 2;
    // Division needs no leading zeros: both operands start with a digit of 1..9 in the same place,
    // so the divisor is never zero and the quotient's magnitude lies between 0.1 and 10.
    for (IntoRow r :
         {IntoRow{"add_into", NADNN, 0, 4}, IntoRow{"sub_into", NSUNN, 0, 4},
          IntoRow{"mul_rounded", NMRNN, half, 9}, IntoRow{"div_rounded", NDRNN, 0, 9}}) {
      AddRow(Name(r.op, s, who.c_str()), [s, format, r] {
        auto a = std::make_shared<EngineNumbers>(
            MakeEngine(format, s, Operands(s, 2, r.leadingZeros, r.top)));
        auto b = std::make_shared<EngineNumbers>(
            MakeEngine(format, s, Operands(s, 3, r.leadingZeros, r.top)));
        // Starts at zero and is only written, never read as an operand, so the eight results
        // replace each other instead of accumulating.
        auto t =
            std::make_shared<EngineNumber>(format, s, Operand{std::string(s.TotLen(), '0'), false});
        return Body{[a, b, t, r] {
                      for (int v = 0; v < kValues; ++v)
                        r.routine(&(*a)[static_cast<std::size_t>(v)]->n,
                                  &(*b)[static_cast<std::size_t>(v)]->n, &t->n);
                      benchmark::DoNotOptimize(t->n.Storage[0]);
                    },
                    kValues};
      });
    }
    AddRow(Name("div_remainder", s, who.c_str()), [s, format] {
      auto a = std::make_shared<EngineNumbers>(MakeEngine(format, s, Operands(s, 2, 0, 9)));
      auto b = std::make_shared<EngineNumbers>(MakeEngine(format, s, Operands(s, 3, 0, 9)));
      const Operand zero{std::string(s.TotLen(), '0'), false};
      // Quotient and remainder have the same shape as the operands. In the call below r is passed
      // before q; both are plain RtObject pointers, so swapping them would still compile.
      auto q = std::make_shared<EngineNumber>(format, s, zero);
      auto r = std::make_shared<EngineNumber>(format, s, zero);
      return Body{[a, b, q, r] {
                    for (int v = 0; v < kValues; ++v)
                      NDMNNN(&(*a)[static_cast<std::size_t>(v)]->n,
                             &(*b)[static_cast<std::size_t>(v)]->n, &r->n, &q->n);
                    benchmark::DoNotOptimize(q->n.Storage[0]);
                  },
                  kValues};
    });
  }
}

void AddEngineTextRows() {
  for (const Shape& s : kShapes) {
    AddRow(Name("text_to_number", s, "engine"), [s] {
      auto ops = Operands(s, 4, 0, 9);
      auto texts = std::make_shared<std::vector<std::string>>();
      for (const Operand& o : ops)
        texts->push_back(o.Text(s.intLen));
      // The first operand only gives the target its format and a valid starting value; each text
      // parsed in the body replaces it.
      auto t = std::make_shared<EngineNumber>('P', s, ops[0]);
      return Body{[texts, t] {
                    for (const std::string& text : *texts)
                      NPVCP('.', text.c_str(), &t->n);
                    benchmark::DoNotOptimize(t->n.Storage[0]);
                  },
                  kValues};
    });
    AddRow(Name("number_to_text", s, "engine"), [s] {
      auto x = std::make_shared<EngineNumbers>(MakeEngine('P', s, Operands(s, 5, 0, 9)));
      return Body{[x] {
                    // One stack buffer serves all eight conversions, so this row contains no
                    // allocation of its own, unlike the libmpdec row of the same name.
                    char out[kValueTextMax + 1];
                    for (auto& n : *x) {
                      NOUP(&n->n, out, sizeof out);
                      benchmark::DoNotOptimize(out[0]);
                    }
                  },
                  kValues};
    });
  }
}

// The floor under every row: two operands' packed bytes read and a target's written, with
// nothing computed between (each target byte the two operand bytes combined).
void AddFloorRows() {
  for (const Shape& s : kShapes) {
    AddRow(Name("bytes_only", s, "engine"), [s] {
      auto a = std::make_shared<EngineNumbers>(MakeEngine('P', s, Operands(s, 2, 0, 9)));
      auto b = std::make_shared<EngineNumbers>(MakeEngine('P', s, Operands(s, 3, 0, 9)));
      auto t = std::make_shared<EngineNumber>('P', s, Operand{std::string(s.TotLen(), '0'), false});
      return Body{[a, b, t] {
                    // The size of t also bounds the reads from x and y. That holds because all
                    // three are made with the same format and shape.
                    const int size = NumStorageSize(&t->n);
                    for (int v = 0; v < kValues; ++v) {
                      const std::uint8_t* x = (*a)[static_cast<std::size_t>(v)]->n.Storage;
                      const std::uint8_t* y = (*b)[static_cast<std::size_t>(v)]->n.Storage;
                      // The combined bytes need not form a valid packed number, so t must not be
                      // handed to an arithmetic routine afterwards.
                      for (int i = 0; i < size; ++i)
                        t->n.Storage[i] = static_cast<std::uint8_t>(x[i] ^ y[i]);
                      // Makes the compiler treat memory as observed after each operand pair.
                      // Without it the first seven passes could be dropped, since the eighth
                      // overwrites the same bytes.
                      benchmark::ClobberMemory();
                    }
                    benchmark::DoNotOptimize(t->n.Storage[0]);
                  },
                  kValues};
    });
  }
}

// A host with one form and one control on it, kept alive by the row's body.
struct PriceControl {
  formhost::FormHost host{TarvexModuleImage()};
  // A plain pointer to the control that AddControl returned by reference, not an owner. Bodies
  // therefore capture the whole PriceControl, which keeps the host alive along with it.
  formhost::Control* control = nullptr;
};

std::shared_ptr<PriceControl> NewPriceControl() {
  auto h = std::make_shared<PriceControl>();
  formhost::Form& form = h->host.CreateForm("Form1");
  h->control = &form.AddControl("Price");
  return h;
}

// A ValueString set on a control of a form: parse, check, events, display, Text.
void AddCommitRow() {
  AddRow("value_string_commit/7.2/engine", [] {
    auto h = NewPriceControl();
    auto texts = std::make_shared<std::vector<std::string>>();
    // Signs alternate from positive to negative over the eight values, and the last differs from
    // the first too, so no Set in the loop repeats the value already there. Text(7) must match the
    // intLen of kShapes[0].
    for (const Operand& o : Operands(kShapes[0], 6, 0, 9))
      texts->push_back(o.Text(7));
    return Body{[h, texts] {
                  for (const std::string& text : *texts)
                    h->control->Set("ValueString", text);
                },
                kValues};
  });
}

// ---- libmpdec ------------------------------------------------------------------------------

#ifdef TARVEX_HAVE_MPDEC
struct MpdNumber {
  mpd_t* d;
  explicit MpdNumber(const std::string& text) : d(mpd_qnew()) {
    mpd_context_t ctx;
    // The maximum context keeps all digits of the text. A context with a small precision would
    // round the 38 digits of a 20.18 operand while loading it.
    mpd_maxcontext(&ctx);
    std::uint32_t status = 0;
    mpd_qset_string(d, text.c_str(), &ctx, &status);
  }
  // For targets: allocated but given no value, so an operation must write the number before
  // anything reads it.
  MpdNumber() : d(mpd_qnew()) {}
  ~MpdNumber() { mpd_del(d); }
  MpdNumber(const MpdNumber&) = delete;
  MpdNumber& operator=(const MpdNumber&) = delete;
};
using MpdNumbers = std::vector<std::unique_ptr<MpdNumber>>;
MpdNumbers MakeMpd(const Shape& s, const std::vector<Operand>& ops) {
  MpdNumbers out;
  for (const Operand& o : ops)
    out.push_back(std::make_unique<MpdNumber>(o.Text(s.intLen)));
  return out;
}

// Precision and rounding for one row, laid over the widest exponent range. The mpd_q functions
// report conditions by setting bits in status, so each context carries its own word and needs no
// trap handler.
struct MpdContext {
  mpd_context_t ctx;
  std::uint32_t status = 0;
  MpdContext(int precision, int round) {
    mpd_maxcontext(&ctx);
    ctx.prec = precision;
    ctx.round = round;
  }
};

using MpdOp = void (*)(mpd_t*, const mpd_t*, const mpd_t*, const mpd_context_t*, std::uint32_t*);

void AddMpdRows() {
  for (const Shape& s : kShapes) {
    // Enough digits for any exact result here. A product of two 38-digit operands has at most 76
    // digits and the limit is 78; for 7.2 it is 18 against 20.
    const int exact = 2 * s.TotLen() + 2;
    struct InPlaceRow {
      const char* op;
      MpdOp routine;
    };
    for (InPlaceRow r :
         {InPlaceRow{"add_in_place", mpd_qadd}, InPlaceRow{"sub_in_place", mpd_qsub}}) {
      AddRow(Name(r.op, s, "mpdec"), [s, r, exact] {
        auto ops = Operands(s, 1, 0, 4);
        auto x = std::make_shared<MpdNumbers>(MakeMpd(s, ops));
        std::vector<Operand> neg;
        for (const Operand& o : ops)
          neg.push_back(Negated(o));
        auto y = std::make_shared<MpdNumbers>(MakeMpd(s, neg));
        auto t = std::make_shared<MpdNumber>(Operands(s, 9, 0, 1)[0].Text(s.intLen));
        auto c = std::make_shared<MpdContext>(exact, MPD_ROUND_DOWN);
        // The decimal exponent of the target, -2 for 7.2 and -18 for 20.18. mpd_qrescale brings a
        // result to it, which stands for storing into a field with fixed decimals.
        const int exp = -s.precision;
        return Body{
            [x, y, t, c, r, exp] {
              for (int v = 0; v < kValues; ++v) {
                r.routine(t->d, t->d, (*x)[static_cast<std::size_t>(v)]->d, &c->ctx, &c->status);
                mpd_qrescale(t->d, t->d, exp, &c->ctx, &c->status);
                r.routine(t->d, t->d, (*y)[static_cast<std::size_t>(v)]->d, &c->ctx, &c->status);
                mpd_qrescale(t->d, t->d, exp, &c->ctx, &c->status);
              }
              benchmark::DoNotOptimize(t->d->data[0]);
            },
            2 * kValues};
      });
    }
    struct IntoRow {
      const char* op;
      MpdOp routine;
      int leadingZeros;
      int top;
      int precision;
      int round;
    };
    const int half = (s.intLen + 1) / 2;
    // Division: the quotient to one digit past the target's, then rounded half up.
    for (IntoRow r : {IntoRow{"add_into", mpd_qadd, 0, 4, exact, MPD_ROUND_DOWN},
                      IntoRow{"sub_into", mpd_qsub, 0, 4, exact, MPD_ROUND_DOWN},
                      IntoRow{"mul_rounded", mpd_qmul, half, 9, exact, MPD_ROUND_HALF_UP},
                      IntoRow{"div_rounded", mpd_qdiv, 0, 9, s.TotLen() + 2, MPD_ROUND_HALF_UP}}) {
      AddRow(Name(r.op, s, "mpdec"), [s, r] {
        auto a = std::make_shared<MpdNumbers>(MakeMpd(s, Operands(s, 2, r.leadingZeros, r.top)));
        auto b = std::make_shared<MpdNumbers>(MakeMpd(s, Operands(s, 3, r.leadingZeros, r.top)));
        auto t = std::make_shared<MpdNumber>();
        auto c = std::make_shared<MpdContext>(r.precision, r.round);
        const int exp = -s.precision;
        return Body{[a, b, t, c, r, exp] {
                      for (int v = 0; v < kValues; ++v) {
                        r.routine(t->d, (*a)[static_cast<std::size_t>(v)]->d,
                                  (*b)[static_cast<std::size_t>(v)]->d, &c->ctx, &c->status);
                        // Rounds with the context's mode. A 7.2 product has four decimals, so
                        // 12.3450 becomes 12.35 under half up; sums already have the target's
                        // exponent and lose nothing.
                        mpd_qrescale(t->d, t->d, exp, &c->ctx, &c->status);
                      }
                      benchmark::DoNotOptimize(t->d->data[0]);
                    },
                    kValues};
      });
    }
    // q truncated to the target's decimals, r = a - b * q.
    AddRow(Name("div_remainder", s, "mpdec"), [s, exact] {
      auto a = std::make_shared<MpdNumbers>(MakeMpd(s, Operands(s, 2, 0, 9)));
      auto b = std::make_shared<MpdNumbers>(MakeMpd(s, Operands(s, 3, 0, 9)));
      auto q = std::make_shared<MpdNumber>();
      auto p = std::make_shared<MpdNumber>();
      auto r = std::make_shared<MpdNumber>();
      // Two contexts, because the steps need different precision. The quotient is below 10, so it
      // needs at most 19 digits for 20.18 and gets 40; the product and difference use the wider e
      // so that neither is rounded.
      auto c = std::make_shared<MpdContext>(s.TotLen() + 2, MPD_ROUND_DOWN);
      auto e = std::make_shared<MpdContext>(exact, MPD_ROUND_DOWN);
      const int exp = -s.precision;
      return Body{[a, b, q, p, r, c, e, exp] {
                    for (int v = 0; v < kValues; ++v) {
                      const mpd_t* av = (*a)[static_cast<std::size_t>(v)]->d;
                      const mpd_t* bv = (*b)[static_cast<std::size_t>(v)]->d;
                      mpd_qdiv(q->d, av, bv, &c->ctx, &c->status);
                      // Must come before the multiplication, since the remainder belongs to the
                      // truncated quotient. For 7000000.00 / 3000000.00, q becomes 2.33, the
                      // product 6990000 and the remainder 10000.
                      mpd_qrescale(q->d, q->d, exp, &c->ctx, &c->status);
                      mpd_qmul(p->d, bv, q->d, &e->ctx, &e->status);
                      mpd_qsub(r->d, av, p->d, &e->ctx, &e->status);
                    }
                    benchmark::DoNotOptimize(r->d->data[0]);
                  },
                  kValues};
    });
    AddRow(Name("text_to_number", s, "mpdec"), [s, exact] {
      auto texts = std::make_shared<std::vector<std::string>>();
      for (const Operand& o : Operands(s, 4, 0, 9))
        texts->push_back(o.Text(s.intLen));
      auto t = std::make_shared<MpdNumber>();
      auto c = std::make_shared<MpdContext>(exact, MPD_ROUND_DOWN);
      return Body{[texts, t, c] {
                    for (const std::string& text : *texts)
                      mpd_qset_string(t->d, text.c_str(), &c->ctx, &c->status);
                    benchmark::DoNotOptimize(t->d->data[0]);
                  },
                  kValues};
    });
    AddRow(Name("number_to_text", s, "mpdec"), [s] {
      auto x = std::make_shared<MpdNumbers>(MakeMpd(s, Operands(s, 5, 0, 9)));
      return Body{[x] {
                    for (auto& n : *x) {
                      // libmpdec allocates the string it returns, so allocation and mpd_free are
                      // part of what this row measures.
                      char* text = mpd_to_sci(n->d, 0);
                      benchmark::DoNotOptimize(text[0]);
                      mpd_free(text);
                    }
                  },
                  kValues};
    });
  }
}
#endif

// ---- libcob -------------------------------------------------------------------------------

#ifdef TARVEX_HAVE_LIBCOB
// A signed COMP-3 field of the shape: sign C or D.
struct CobField {
  // Declaration order matters: field points into data and at attr, so both must be constructed
  // before it. The same pointers are why copying is deleted; a copy's field would still refer to
  // the original's buffer.
  cob_field_attr attr;
  std::vector<unsigned char> data;
  cob_field field;
  CobField(const Shape& s, const Operand& o)
      : attr{COB_TYPE_NUMERIC_PACKED, static_cast<unsigned short>(s.TotLen()),
             static_cast<short>(s.precision), COB_FLAG_HAVE_SIGN, nullptr},
        data(static_cast<std::size_t>(s.TotLen() / 2 + 1)),
        field{data.size(), data.data(), &attr} {
    std::vector<int> nibbles;
    // Digits plus the sign must fill whole bytes. Nine digits and a sign make 10 nibbles, or 5
    // bytes; 38 digits and a sign make 39, so a zero goes in front to reach 40, or 20 bytes.
    if (s.TotLen() % 2 == 0) nibbles.push_back(0);
    for (char d : o.digits)
      nibbles.push_back(d - '0');
    nibbles.push_back(o.negative ? 0xD : 0xC);
    // Joins two nibbles per byte, high one first: -1234567.89 becomes 12 34 56 78 9D.
    for (std::size_t i = 0; i < data.size(); ++i)
      data[i] = static_cast<unsigned char>((nibbles[2 * i] << 4) | nibbles[2 * i + 1]);
  }
  CobField(const CobField&) = delete;
  CobField& operator=(const CobField&) = delete;
};
using CobFields = std::vector<std::unique_ptr<CobField>>;
CobFields MakeCob(const Shape& s, const std::vector<Operand>& ops) {
  CobFields out;
  for (const Operand& o : ops)
    out.push_back(std::make_unique<CobField>(s, o));
  return out;
}

// Work decimals, initialised once when a row is made, so that their setup stays outside the
// repeated body.
struct CobDecimals {
  cob_decimal d0, d1;
  CobDecimals() {
    cob_decimal_init(&d0);
    cob_decimal_init(&d1);
  }
};

// Called as each libcob row is made, not at registration, so a run limited to other rows does not
// start the library. The initialiser of a function-local static runs once, however many rows call
// this.
void CobStart() {
  static bool started = [] {
    cob_init(0, nullptr);
    // Static, so the two pointers whose addresses go to libcob outlive this call.
    static cob_module* module = nullptr;
    static cob_global* global = nullptr;
    cob_module_global_enter(&module, &global, 0, 0, nullptr);
    return true;
  }();
  (void)started;
}

using CobInPlace = void (*)(cob_field*, cob_field*, const int);
using CobDecimalOp = void (*)(cob_decimal*, cob_decimal*);

void AddCobRows() {
  for (const Shape& s : kShapes) {
    struct InPlaceRow {
      const char* op;
      CobInPlace routine;
    };
    for (InPlaceRow r :
         {InPlaceRow{"add_in_place", cob_add}, InPlaceRow{"sub_in_place", cob_sub}}) {
      AddRow(Name(r.op, s, "cob"), [s, r] {
        CobStart();
        auto ops = Operands(s, 1, 0, 4);
        auto x = std::make_shared<CobFields>(MakeCob(s, ops));
        std::vector<Operand> neg;
        for (const Operand& o : ops)
          neg.push_back(Negated(o));
        auto y = std::make_shared<CobFields>(MakeCob(s, neg));
        auto t = std::make_shared<CobField>(s, Operands(s, 9, 0, 1)[0]);
        return Body{[x, y, t, r] {
                      for (int v = 0; v < kValues; ++v) {
                        // libcob takes the target first. The options argument 0 asks for no
                        // rounding, and none is needed, as operand and target have the same scale.
                        r.routine(&t->field, &(*x)[static_cast<std::size_t>(v)]->field, 0);
                        r.routine(&t->field, &(*y)[static_cast<std::size_t>(v)]->field, 0);
                      }
                      benchmark::DoNotOptimize(t->data[0]);
                    },
                    2 * kValues};
      });
    }
    struct IntoRow {
      const char* op;
      CobDecimalOp routine;
      int leadingZeros;
      int top;
      // Options for storing the result: COB_STORE_ROUND for the rows named rounded, 0 for sums and
      // differences, which fit the target's decimals exactly.
      int store;
    };
    const int half = (s.intLen + 1) / 2;
    for (IntoRow r : {IntoRow{"add_into", cob_decimal_add, 0, 4, 0},
                      IntoRow{"sub_into", cob_decimal_sub, 0, 4, 0},
                      IntoRow{"mul_rounded", cob_decimal_mul, half, 9, COB_STORE_ROUND},
                      IntoRow{"div_rounded", cob_decimal_div, 0, 9, COB_STORE_ROUND}}) {
      AddRow(Name(r.op, s, "cob"), [s, r] {
        CobStart();
        auto a = std::make_shared<CobFields>(MakeCob(s, Operands(s, 2, r.leadingZeros, r.top)));
        auto b = std::make_shared<CobFields>(MakeCob(s, Operands(s, 3, r.leadingZeros, r.top)));
        auto t = std::make_shared<CobField>(s, Operand{std::string(s.TotLen(), '0'), false});
        auto d = std::make_shared<CobDecimals>();
        return Body{[a, b, t, d, r] {
                      for (int v = 0; v < kValues; ++v) {
                        // The operation leaves its result in d0, overwriting the first operand, so
                        // both decimals are loaded again for each pair before the result is stored
                        // in t.
                        cob_decimal_set_field(&d->d0, &(*a)[static_cast<std::size_t>(v)]->field);
                        cob_decimal_set_field(&d->d1, &(*b)[static_cast<std::size_t>(v)]->field);
                        r.routine(&d->d0, &d->d1);
                        cob_decimal_get_field(&d->d0, &t->field, r.store);
                      }
                      benchmark::DoNotOptimize(t->data[0]);
                    },
                    kValues};
      });
    }
    AddRow(Name("div_remainder", s, "cob"), [s] {
      CobStart();
      auto a = std::make_shared<CobFields>(MakeCob(s, Operands(s, 2, 0, 9)));
      auto b = std::make_shared<CobFields>(MakeCob(s, Operands(s, 3, 0, 9)));
      const Operand zero{std::string(s.TotLen(), '0'), false};
      auto q = std::make_shared<CobField>(s, zero);
      auto r = std::make_shared<CobField>(s, zero);
      return Body{[a, b, q, r] {
                    for (int v = 0; v < kValues; ++v) {
                      // The two calls form a pair. cob_div_remainder gets no operands, only a
                      // target, and relies on what the preceding cob_div_quotient left in the
                      // library, so no other division may come between them.
                      cob_div_quotient(&(*a)[static_cast<std::size_t>(v)]->field,
                                       &(*b)[static_cast<std::size_t>(v)]->field, &q->field, 0);
                      cob_div_remainder(&r->field, 0);
                    }
                    benchmark::DoNotOptimize(r->data[0]);
                  },
                  kValues};
    });
  }
}
#endif

// Keystrokes into a control that shows a 7.2 number: a digit typed at the caret, then Backspace
// taking it out again; each key makes a new value and a re-formatted display.
void AddKeystrokeRow() {
  AddRow("keystroke/7.2/engine", [] {
    auto h = NewPriceControl();
    // Uses four of seven integer digits and one of two decimals, so there is room for one more
    // digit on either side of the point.
    h->control->Set("ValueString", std::string("1234.5"));
    h->control->Focus();
    // Counts two operations, one per key. Backspace undoes the digit, so each call starts from the
    // same content.
    return Body{[h] {
                  h->control->Type("7");
                  h->control->PressKey(VK_BACK);
                  benchmark::DoNotOptimize(h->control->DisplayText());
                },
                2};
  });
}

void RegisterAll() {
  // Runs before any engine number exists: the calls below only store closures, and numbers are
  // built later, when a row's make is called.
  ResetEngine();
  AddEngineRows('P', "");
  AddEngineRows('Z', "_zoned");
  AddEngineTextRows();
  AddFloorRows();
  AddCommitRow();
  AddKeystrokeRow();
#ifdef TARVEX_HAVE_MPDEC
  AddMpdRows();
#endif
#ifdef TARVEX_HAVE_LIBCOB
  AddCobRows();
#endif
  for (const Row& row : Rows()) {
    // Captures a copy of make, so the registered benchmark does not depend on the registry. The
    // body is built before the timed loop, which keeps operand setup out of the measurement.
    benchmark::RegisterBenchmark(row.name.c_str(), [make = row.make](benchmark::State& state) {
      Body body = make();
      for (auto _ : state)
        body.run();
      // Counts operations rather than body calls, so rows with different ops compare directly:
      // 1000 iterations of an in-place row are 16000 items, of a three-operand row 8000.
      state.SetItemsProcessed(state.iterations() * body.ops);
      state.counters["ops"] = body.ops;
    });
  }
}

// Runs one row's body `iterations` times; returns false for an unknown name.
bool RunCount(const std::string& name, long iterations) {
  for (const Row& row : Rows()) {
    if (row.name != name) continue;
    // Setup runs once inside the process, so an instruction total for the whole run includes it;
    // more iterations make its share smaller.
    Body body = row.make();
    for (long i = 0; i < iterations; ++i)
      body.run();
    // Prints ops because the caller needs it to divide a total by iterations * ops.
    std::printf("%s ops %d\n", name.c_str(), body.ops);
    return true;
  }
  return false;
}

}  // namespace
}  // namespace tarvex::bench

int main(int argc, char** argv) {
  // Must precede the argument loop, since --list-rows and --count both look in the registry.
  tarvex::bench::RegisterAll();
  std::string count;
  long iterations = 1000;
  std::vector<char*> rest;
  // Starts at 0 so that the program name lands in rest[0], where benchmark::Initialize expects it.
  // Arguments not recognised here are passed on to the library.
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--count=", 0) == 0) {
      count = arg.substr(8);
    } else if (arg.rfind("--iterations=", 0) == 0) {
      // 13 is the length of "--iterations=". Text that is not a number gives 0, and then the body
      // is not run at all.
      iterations = std::strtol(arg.c_str() + 13, nullptr, 10);
    } else if (arg == "--list-rows") {
      // Returns at once, so arguments after this one are not looked at.
      for (const auto& row : tarvex::bench::Rows())
        std::printf("%s\n", row.name.c_str());
      return 0;
    } else {
      rest.push_back(argv[i]);
    }
  }
  // Count mode never initialises the benchmark library. The exit status is 0 for a row that ran
  // and 2 for an unknown name.
  if (!count.empty()) {
    if (tarvex::bench::RunCount(count, iterations)) return 0;
    std::fprintf(stderr, "no row %s\n", count.c_str());
    return 2;
  }
  int n = static_cast<int>(rest.size());
  benchmark::Initialize(&n, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
