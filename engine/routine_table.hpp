// The engine's routines, one row each. Every list of routines is made from these rows: the
// declarations of both engines, the element-wise array routines, the calculator's table, the
// differential test's pairs and the README's legend of the mnemonics.
//
//   X(mnemonic, shape, operation, rounding, meaning)
//
// shape      the arguments, in the routine's own order (TARVEX_PARAMS_<shape> below)
// operation  what it computes (RoutineOperation)
// rounding   how it drops surplus decimals (RoutineRounding): as RoundMode stands (Caller),
//            truncating, rounding half up, or nothing to round (None)
// meaning    one line for readers and for the calculator's help
#pragma once

#include <cstdint>
#include <string_view>

namespace tarvex {

// Keeps the routine list as lists of rows that take a macro X and apply it to each row, so the
// expansion chosen by the user decides what a row becomes. Expanded with TARVEX_DECLARE_ROUTINE a
// row is a prototype, with TARVEX_ROUTINE_ROW an element of a constant array. The shape column
// drives both: its word is pasted onto the TARVEX_RETURNS_ and TARVEX_PARAMS_ prefixes for the
// prototype and is also an enumerator here. A shape therefore needs the same spelling in the enum
// and the macro families, or expansion fails to compile.
enum class RoutineShape {
  // Numbers
  InPlace,        // (x, t): t := t op x, or t := x
  // The operands stay const and the result goes to a separate target, so a and b can differ in
  // shape from t.
  Into,           // (a, b, t): t := a op b
  // The remainder comes before the quotient in the argument list, although q is what the routine
  // returns. Both are RtObject*, so swapping them still compiles.
  WithRemainder,  // (a, b, r, q)
  // The second argument is the subject of the question: with x = 3 and y = 5 the Greater routine
  // answers 1 and the Less routine 0.
  Relation,       // (x, y) -> 1 when y stands in the relation to x, else 0
  Test,           // (n) -> 1 or 0
  // The source is a bare pointer with no length, so the caller must supply a block that fits t.
  // For five digits that is 5 bytes zoned, one per digit, or 5 / 2 + 1 = 3 bytes packed, where the
  // sign takes the last nibble.
  Load,           // (source bytes, t)
  // The count is an int16_t although the object keeps it in 8 bits; the digit-row engine checks it
  // against 0..37 before narrowing it.
  Resize,         // (new count, n)
  // Arrays
  ArrayByArray,     // (a, t): T[i] op= A[i]
  // The number is the operand and the array is the target, so the number comes first, as x does in
  // InPlace.
  ArrayByNumber,    // (n, t): T[i] op= N
  ArraysInto,       // (a1, a2, t): T[i] := A1[i] op A2[i]
  // Kept apart from NumberArrayInto because subtraction and division depend on the order: with
  // A[i] = 3 and N = 10, this shape subtracts to -7 and the other to 7.
  ArrayNumberInto,  // (a, n, t): T[i] := A[i] op N
  NumberArrayInto,  // (n, a, t): T[i] := N op A[i]
  NumbersInto,      // (n1, n2, t): T[i] := N1 op N2
};

// The number rows use every operation here; the array rows use only Assign, Add, Subtract,
// Multiply and Divide. A tool that switches on the operation of an array row needs just those five
// cases.
enum class RoutineOperation {
  Assign,
  Add,
  Subtract,
  Multiply,
  Divide,
  DivideWithRemainder,
  Equal,
  Greater,
  Less,
  IsNegative,
  IsZero,
  IsPositive,
  LoadZoned,
  LoadPacked,
  ChangeIntLen,
  ChangePrecision,
};

// For 2.345 going into a target with two decimals, Truncate gives 2.34 and HalfUp gives 2.35,
// while Caller gives one or the other as RoundMode is 0 or 1 at the call. None marks routines that
// load digits or answer a question.
enum class RoutineRounding { Caller, Truncate, HalfUp, None };

// clang-format off

// The number routines that both engines have, the digit-row one included, by header.
#define TARVEX_ASSIGN_ROUTINES(X)                                                            \
  X(NASN, InPlace, Assign, Caller, "t := x, aligned at the point")                           \
  X(NZAN, InPlace, Assign, Truncate, "t := x, truncated")                                    \
  X(NZRN, InPlace, Assign, HalfUp, "t := x, rounded half up")                                \
  X(NVZP, Load, LoadZoned, None, "t's digits from a zoned block of its shape")               \
  X(NVPP, Load, LoadPacked, None, "t's digits from a packed block of its shape")

// Each three-argument row here fixes its rounding; only the in-place primitives NAPN and NSPN
// follow RoundMode. In-place subtraction takes from the target: x = 3 and t = 10 leave 7 in t.
// Every line of the list but its last must end in a backslash, and a line comment inside it would
// swallow the rows that follow, since lines are joined before comments are removed.
#define TARVEX_ADD_ROUTINES(X)                                                               \
  X(NAPN, InPlace, Add, Caller, "t := t + x")                                                \
  X(NADN, InPlace, Add, Truncate, "t := t + x, truncated")                                   \
  X(NARN, InPlace, Add, HalfUp, "t := t + x, rounded half up")                               \
  X(NADNN, Into, Add, Truncate, "t := a + b, truncated")                                     \
  X(NARNN, Into, Add, HalfUp, "t := a + b, rounded half up")                                 \
  X(NSPN, InPlace, Subtract, Caller, "t := t - x")                                           \
  X(NSUN, InPlace, Subtract, Truncate, "t := t - x, truncated")                              \
  X(NSRN, InPlace, Subtract, HalfUp, "t := t - x, rounded half up")                          \
  X(NSUNN, Into, Subtract, Truncate, "t := a - b, truncated")                                \
  X(NSRNN, Into, Subtract, HalfUp, "t := a - b, rounded half up")

// Division in place has the target as dividend, so x = 4 and t = 10 ask for 10 / 4. For NDMNNN, a
// = -7 and b = 2 with no decimals in q give q = -3 and r = -7 - 2 * -3 = -1, which is why r
// follows the sign of a and not that of b.
#define TARVEX_MULDIV_ROUTINES(X)                                                            \
  X(NMPN, InPlace, Multiply, Caller, "t := t * x")                                           \
  X(NMUN, InPlace, Multiply, Truncate, "t := t * x, truncated")                              \
  X(NMRN, InPlace, Multiply, HalfUp, "t := t * x, rounded half up")                          \
  X(NMUNN, Into, Multiply, Truncate, "t := a * b, truncated")                                \
  X(NMRNN, Into, Multiply, HalfUp, "t := a * b, rounded half up")                            \
  X(NDPN, InPlace, Divide, Caller, "t := t / x")                                             \
  X(NDIN, InPlace, Divide, Truncate, "t := t / x, truncated")                                \
  X(NDRN, InPlace, Divide, HalfUp, "t := t / x, rounded half up")                            \
  X(NDINN, Into, Divide, Truncate, "t := a / b, truncated")                                  \
  X(NDRNN, Into, Divide, HalfUp, "t := a / b, rounded half up")                              \
  X(NDMNNN, WithRemainder, DivideWithRemainder, Truncate,                                    \
    "q := a / b truncated to q's decimals, r := a - b * q with a's sign")

// Negative zero answers 1 to NumIsNegative and 0 to both NumIsZero and NumIsPositive, and NEQN
// finds it different from positive zero. Code that wants either zero cannot rely on NumIsZero
// alone.
#define TARVEX_COMPARE_ROUTINES(X)                                                           \
  X(NEQN, Relation, Equal, None, "1 when y == x, sign nibbles included")                     \
  X(NGTN, Relation, Greater, None, "1 when y > x")                                           \
  X(NLTN, Relation, Less, None, "1 when y < x")                                              \
  X(NumIsNegative, Test, IsNegative, None, "1 for sign 0xD, negative zero included")         \
  X(NumIsZero, Test, IsZero, None, "1 for positive zero only")                               \
  X(NumIsPositive, Test, IsPositive, None, "1 for a sign but 0xD and some digit not 0")

// Rounding is Caller because the digit-row engine moves the value into the new shape with NASN,
// under the RoundMode in force. Reducing 9.99 from two decimals to one under rounding carries to
// 10.0; with one integer digit and OverflowCheck 1 that is refused, and the number keeps its old
// shape and value.
#define TARVEX_RESIZE_ROUTINES(X)                                                            \
  X(NTII, Resize, ChangeIntLen, Caller, "n with a new count of digits before the point")     \
  X(NTPI, Resize, ChangePrecision, Caller, "n with a new count of digits after the point")

// X is handed on by name to each group. A function-like macro name with no parenthesis after it is
// not expanded, so it arrives intact and is applied only inside the rows. The order of the groups
// fixes the order of kNumberRoutineRows, for example NASN at index 0, NAPN at 5 and NMPN at 15.
#define TARVEX_NUMBER_ROUTINES(X)                                                            \
  TARVEX_ASSIGN_ROUTINES(X) TARVEX_ADD_ROUTINES(X) TARVEX_MULDIV_ROUTINES(X)                 \
  TARVEX_COMPARE_ROUTINES(X) TARVEX_RESIZE_ROUTINES(X)

// The element-wise array routines. Those rounding as RoundMode stands are the primitives the
// others run under a RoundMode of their own; the assignment primitive AASA stands apart.
#define TARVEX_ARRAY_ROUTINES(X)                                                               \
  X(AAPA, ArrayByArray, Add, Caller, "T[i] := T[i] + A[i]")                                    \
  X(ASPA, ArrayByArray, Subtract, Caller, "T[i] := T[i] - A[i]")                               \
  X(AMPA, ArrayByArray, Multiply, Caller, "T[i] := T[i] * A[i]")                               \
  X(ADPA, ArrayByArray, Divide, Caller, "T[i] := T[i] / A[i]")                                 \
  X(AAPN, ArrayByNumber, Add, Caller, "T[i] := T[i] + N")                                      \
  X(ASPN, ArrayByNumber, Subtract, Caller, "T[i] := T[i] - N")                                 \
  X(AMPN, ArrayByNumber, Multiply, Caller, "T[i] := T[i] * N")                                 \
  X(ADPN, ArrayByNumber, Divide, Caller, "T[i] := T[i] / N")                                   \
  X(AADA, ArrayByArray, Add, Truncate, "T[i] := T[i] + A[i], truncated")                       \
  X(AARA, ArrayByArray, Add, HalfUp, "T[i] := T[i] + A[i], rounded half up")                   \
  X(ASUA, ArrayByArray, Subtract, Truncate, "T[i] := T[i] - A[i], truncated")                  \
  X(ASRA, ArrayByArray, Subtract, HalfUp, "T[i] := T[i] - A[i], rounded half up")              \
  X(AMUA, ArrayByArray, Multiply, Truncate, "T[i] := T[i] * A[i], truncated")                  \
  X(AMRA, ArrayByArray, Multiply, HalfUp, "T[i] := T[i] * A[i], rounded half up")              \
  X(ADIA, ArrayByArray, Divide, Truncate, "T[i] := T[i] / A[i], truncated")                    \
  X(ADRA, ArrayByArray, Divide, HalfUp, "T[i] := T[i] / A[i], rounded half up")                \
  X(AADN, ArrayByNumber, Add, Truncate, "T[i] := T[i] + N, truncated")                         \
  X(AARN, ArrayByNumber, Add, HalfUp, "T[i] := T[i] + N, rounded half up")                     \
  X(ASUN, ArrayByNumber, Subtract, Truncate, "T[i] := T[i] - N, truncated")                    \
  X(ASRN, ArrayByNumber, Subtract, HalfUp, "T[i] := T[i] - N, rounded half up")                \
  X(AMUN, ArrayByNumber, Multiply, Truncate, "T[i] := T[i] * N, truncated")                    \
  X(AMRN, ArrayByNumber, Multiply, HalfUp, "T[i] := T[i] * N, rounded half up")                \
  X(ADIN, ArrayByNumber, Divide, Truncate, "T[i] := T[i] / N, truncated")                      \
  X(ADRN, ArrayByNumber, Divide, HalfUp, "T[i] := T[i] / N, rounded half up")                  \
  X(AADAA, ArraysInto, Add, Truncate, "T[i] := A1[i] + A2[i], truncated")                      \
  X(AARAA, ArraysInto, Add, HalfUp, "T[i] := A1[i] + A2[i], rounded half up")                  \
  X(ASUAA, ArraysInto, Subtract, Truncate, "T[i] := A1[i] - A2[i], truncated")                 \
  X(ASRAA, ArraysInto, Subtract, HalfUp, "T[i] := A1[i] - A2[i], rounded half up")             \
  X(AMUAA, ArraysInto, Multiply, Truncate, "T[i] := A1[i] * A2[i], truncated")                 \
  X(AMRAA, ArraysInto, Multiply, HalfUp, "T[i] := A1[i] * A2[i], rounded half up")             \
  X(ADIAA, ArraysInto, Divide, Truncate, "T[i] := A1[i] / A2[i], truncated")                   \
  X(ADRAA, ArraysInto, Divide, HalfUp, "T[i] := A1[i] / A2[i], rounded half up")               \
  X(AADAN, ArrayNumberInto, Add, Truncate, "T[i] := A[i] + N, truncated")                      \
  X(AARAN, ArrayNumberInto, Add, HalfUp, "T[i] := A[i] + N, rounded half up")                  \
  X(ASUAN, ArrayNumberInto, Subtract, Truncate, "T[i] := A[i] - N, truncated")                 \
  X(ASRAN, ArrayNumberInto, Subtract, HalfUp, "T[i] := A[i] - N, rounded half up")             \
  X(AMUAN, ArrayNumberInto, Multiply, Truncate, "T[i] := A[i] * N, truncated")                 \
  X(AMRAN, ArrayNumberInto, Multiply, HalfUp, "T[i] := A[i] * N, rounded half up")             \
  X(ADIAN, ArrayNumberInto, Divide, Truncate, "T[i] := A[i] / N, truncated")                   \
  X(ADRAN, ArrayNumberInto, Divide, HalfUp, "T[i] := A[i] / N, rounded half up")               \
  X(AADNA, NumberArrayInto, Add, Truncate, "T[i] := N + A[i], truncated")                      \
  X(AARNA, NumberArrayInto, Add, HalfUp, "T[i] := N + A[i], rounded half up")                  \
  X(ASUNA, NumberArrayInto, Subtract, Truncate, "T[i] := N - A[i], truncated")                 \
  X(ASRNA, NumberArrayInto, Subtract, HalfUp, "T[i] := N - A[i], rounded half up")             \
  X(AMUNA, NumberArrayInto, Multiply, Truncate, "T[i] := N * A[i], truncated")                 \
  X(AMRNA, NumberArrayInto, Multiply, HalfUp, "T[i] := N * A[i], rounded half up")             \
  X(ADINA, NumberArrayInto, Divide, Truncate, "T[i] := N / A[i], truncated")                   \
  X(ADRNA, NumberArrayInto, Divide, HalfUp, "T[i] := N / A[i], rounded half up")               \
  X(AADNN, NumbersInto, Add, Truncate, "every T[i] := N1 + N2, truncated")                     \
  X(AARNN, NumbersInto, Add, HalfUp, "every T[i] := N1 + N2, rounded half up")                 \
  X(ASUNN, NumbersInto, Subtract, Truncate, "every T[i] := N1 - N2, truncated")                \
  X(ASRNN, NumbersInto, Subtract, HalfUp, "every T[i] := N1 - N2, rounded half up")            \
  X(AMUNN, NumbersInto, Multiply, Truncate, "every T[i] := N1 * N2, truncated")                \
  X(AMRNN, NumbersInto, Multiply, HalfUp, "every T[i] := N1 * N2, rounded half up")            \
  X(ADINN, NumbersInto, Divide, Truncate, "every T[i] := N1 / N2, truncated")                  \
  X(ADRNN, NumbersInto, Divide, HalfUp, "every T[i] := N1 / N2, rounded half up")              \
  X(AZAA, ArrayByArray, Assign, Truncate, "T[i] := A[i], truncated")                           \
  X(AZRA, ArrayByArray, Assign, HalfUp, "T[i] := A[i], rounded half up")                       \
  X(AZAN, ArrayByNumber, Assign, Truncate, "every T[i] := N, truncated")                       \
  X(AZRN, ArrayByNumber, Assign, HalfUp, "every T[i] := N, rounded half up")

// The parameters and return type of each shape.
#define TARVEX_RETURNS_InPlace RtObject*
// The space before the parenthesis matters: it makes this a plain macro whose text is a
// parenthesised parameter list. Without it the preprocessor would read the list as the macro's own
// parameters and reject it. That holds for each TARVEX_PARAMS_ macro, and is a reason to keep the
// formatter off here.
#define TARVEX_PARAMS_InPlace (const RtObject* x, RtObject* t)
#define TARVEX_RETURNS_Into RtObject*
#define TARVEX_PARAMS_Into (const RtObject* a, const RtObject* b, RtObject* t)
#define TARVEX_RETURNS_WithRemainder RtObject*
#define TARVEX_PARAMS_WithRemainder (const RtObject* a, const RtObject* b, RtObject* r, RtObject* q)
#define TARVEX_RETURNS_Relation std::int16_t
// Both parameters have the same type, so the compiler cannot catch swapped operands; Greater and
// Less would then answer the opposite question.
#define TARVEX_PARAMS_Relation (const RtObject* x, const RtObject* y)
#define TARVEX_RETURNS_Test std::int16_t
#define TARVEX_PARAMS_Test (const RtObject* n)
#define TARVEX_RETURNS_Load RtObject*
// The byte pointer type comes from <cstdint>, but RtObject is not declared in this header. Only
// the place that expands a declaration needs it, as engine/muldiv.hpp does by including the object
// header first.
#define TARVEX_PARAMS_Load (const std::uint8_t* source, RtObject* t)
#define TARVEX_RETURNS_Resize RtObject*
#define TARVEX_PARAMS_Resize (std::int16_t count, RtObject * n)
#define TARVEX_RETURNS_ArrayByArray RtArray*
// Array operands are passed as non-const pointers even where they are only sources, whereas number
// operands are const. A caller holding a const RtArray cannot pass it directly.
#define TARVEX_PARAMS_ArrayByArray (RtArray* a, RtArray* t)
#define TARVEX_RETURNS_ArrayByNumber RtArray*
#define TARVEX_PARAMS_ArrayByNumber (const RtObject* n, RtArray* t)
#define TARVEX_RETURNS_ArraysInto RtArray*
#define TARVEX_PARAMS_ArraysInto (RtArray* a1, RtArray* a2, RtArray* t)
#define TARVEX_RETURNS_ArrayNumberInto RtArray*
#define TARVEX_PARAMS_ArrayNumberInto (RtArray* a, const RtObject* n, RtArray* t)
#define TARVEX_RETURNS_NumberArrayInto RtArray*
#define TARVEX_PARAMS_NumberArrayInto (const RtObject* n, RtArray* a, RtArray* t)
#define TARVEX_RETURNS_NumbersInto RtArray*
// No array operand appears here; t alone supplies the elements to fill.
#define TARVEX_PARAMS_NumbersInto (const RtObject* n1, const RtObject* n2, RtArray* t)

// The parameter names of each shape, to pass them on.
#define TARVEX_ARGS_InPlace x, t
// The names must match those in the TARVEX_PARAMS_ macro of the same shape, since a wrapper
// declares its parameters with one and forwards them with the other. There are no parentheses, so
// the text goes between those of a call: f(TARVEX_ARGS_Into) becomes f(a, b, t).
#define TARVEX_ARGS_Into a, b, t
#define TARVEX_ARGS_WithRemainder a, b, r, q
#define TARVEX_ARGS_Relation x, y
#define TARVEX_ARGS_Test n
#define TARVEX_ARGS_Load source, t
#define TARVEX_ARGS_Resize count, n
#define TARVEX_ARGS_ArrayByArray a, t
#define TARVEX_ARGS_ArrayByNumber n, t
#define TARVEX_ARGS_ArraysInto a1, a2, t
#define TARVEX_ARGS_ArrayNumberInto a, n, t
#define TARVEX_ARGS_NumberArrayInto n, a, t
#define TARVEX_ARGS_NumbersInto n1, n2, t

// clang-format on

// A row as a declaration.
#define TARVEX_DECLARE_ROUTINE(name, shape, operation, rounding, meaning) \
  TARVEX_RETURNS_##shape name TARVEX_PARAMS_##shape;

// A row as data, for the tools and tests that list the routines.
struct RoutineRow {
  // The fields are filled by position from TARVEX_ROUTINE_ROW, so their order must follow that
  // macro. Exchanging this field with the meaning would still compile, as both are string views.
  std::string_view mnemonic;
  RoutineShape shape;
  RoutineOperation operation;
  RoutineRounding rounding;
  // Like the mnemonic, it views a string literal, which lives for the whole program, so rows can
  // be copied and kept freely.
  std::string_view meaning;
};

// The # operator takes the mnemonic as spelled in the row, so the text cannot drift from the
// declared name. The comma at the end separates the rows, and the one left after the last row is
// allowed in a braced initializer.
#define TARVEX_ROUTINE_ROW(name, shape, operation, rounding, meaning)                            \
  RoutineRow{#name, RoutineShape::shape, RoutineOperation::operation, RoutineRounding::rounding, \
             meaning},

// The array length is deduced from the rows, 5 + 10 + 11 + 6 + 2 = 34 here, so a new row needs no
// count changed. Being inline, the table is a single object shared by all source files that
// include this header.
inline constexpr RoutineRow kNumberRoutineRows[] = {TARVEX_NUMBER_ROUTINES(TARVEX_ROUTINE_ROW)};
// The 60 rows are the eight RoundMode primitives, eight rows for each of the six array shapes
// under a fixed rounding, and four assignments. AASA has no row, so a tool that walks this table
// does not meet it.
inline constexpr RoutineRow kArrayRoutineRows[] = {TARVEX_ARRAY_ROUTINES(TARVEX_ROUTINE_ROW)};

}  // namespace tarvex
