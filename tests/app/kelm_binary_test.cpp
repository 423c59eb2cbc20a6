// The program end to end: the real executable, its arguments, standard input
// and output, files, exit status and error line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "formula/text.hpp"
#include "run_program.hpp"

namespace kelm {
namespace {

namespace fs = std::filesystem;
using testing::ProgramResult;
using testing::readFile;
using testing::TemporaryDirectory;
using testing::writeFile;

// The program's symbols as text, for building the expected outputs.
const std::string kNot(not_chr);
const std::string kOr(or_chr);
const std::string kAlways(always_chr);
const std::string kEventually(eventually_chr);
const std::string kNext(next_chr);

// Runs the real program with the given arguments and standard input, in directory when one is
// given.
ProgramResult kelm(std::vector<std::string> arguments, std::string input = "", fs::path directory = {}) {
  return testing::runProgram({.program = KELM_BINARY,
                              .arguments = std::move(arguments),
                              .input = std::move(input),
                              .workingDirectory = std::move(directory)});
}

// The expected text of a model report around the given state lines; cases whose cycle closes on a
// repeated state end their body with one newline more.
std::string model(const std::string& body) { return "This is a model of Set:\n\n" + body + "\n\n"; }
const std::string kUnsatisfiable = "Set is Unsatisfiable\n\n";

// The header that begins every drawing; a drawing with no nodes is this header and a closing
// brace.
const std::string kDotHead = "strict digraph Propositions {\nnode [shape=box];\nedge [nodesep=8];\n";
const std::string kNoNodes = kDotHead + "}";
// A node line: the same label text appears both in texlbl, wrapped as ${...}$, and in label.
std::string node(const std::string& id, const std::string& label) {
  return id + " [texlbl=\"${" + label + "}$\", label=\"" + label + "\"];\n";
}
std::string edge(const std::string& from, const std::string& to, const std::string& label) {
  return from + " -> " + to + " [label=" + label + "];\n";
}
// The label of a node whose four formula sets are all empty, the fields separated by "  |  ".
const std::string kEmptyLabel = "  |    |    |  ";

// The drawing of "p | q", whatever limit from 3 on.
const std::string kDrawingPOrQ =
    kDotHead + node("1", "  |  p" + kOr + "q  |    |  ") + node("2", "p" + kOr + "q  |  p  |    |  ") +
    node("4", kEmptyLabel) + node("3", "p" + kOr + "q  |  q  |    |  ") + node("6", kEmptyLabel) +
    edge("1", "2", "p" + kOr + "q") + edge("2", "4", "unnext") + edge("1", "3", "p" + kOr + "q") +
    edge("3", "6", "unnext") + "}";

struct OutputCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string input;
  std::string expected;
};

// Each case must exit with status 0, write nothing to standard error and print exactly the
// expected text.
void expectOutputs(const std::vector<OutputCase>& cases) {
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramResult result = kelm(c.arguments, c.input);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.output, c.expected);
  }
}

// "a | (-a)" to "<last> | (-<last>)", one a line, then `more`.
std::string orLinesAnd(char last, const std::string& more = "") {
  std::string lines;
  for (char c = 'a'; c <= last; ++c) lines += std::string(1, c) + " | (-" + std::string(1, c) + ")\n";
  return lines + more;
}

// A finite model ends in an empty state where the cycle starts; a formula true forever gives a
// single state that cycles on itself.
TEST(KelmProgram, ModelReports) {
  expectOutputs({
      {"empty input", {}, "", model("State 0:{  }\nCycle starts at the state 0")},
      {"p", {}, "p\n", model("State 0:{ p }\nState 1:{  }\nCycle starts at the state 1")},
      {"no final newline", {}, "p", model("State 0:{ p }\nState 1:{  }\nCycle starts at the state 1")},
      {"TRUE", {}, "TRUE\n", model("State 0:{  }\nState 1:{  }\nCycle starts at the state 1")},
      {"FALSE", {}, "FALSE\n", kUnsatisfiable},
      {"-TRUE", {}, "-TRUE\n", kUnsatisfiable},
      {"p & (-p)", {}, "p & (-p)\n", kUnsatisfiable},
      {"X p, X (-p)", {}, "X p\nX (-p)\n", kUnsatisfiable},
      {"first alternative fails", {}, "(p & (-p)) | q\n",
       model("State 0:{ q }\nState 1:{  }\nCycle starts at the state 1")},
      {"F p", {}, "F p\n", model("State 0:{ p }\nState 1:{  }\nCycle starts at the state 1")},
      {"p U q", {}, "p U q\n", model("State 0:{ q }\nState 1:{  }\nCycle starts at the state 1")},
      {"-(G p)", {}, "-(G p)\n", model("State 0:{ " + kNot + "p }\nState 1:{  }\nCycle starts at the state 1")},
      {"F p, -p", {}, "F p\n-p\n",
       model("State 0:{ " + kNot + "p }\nState 1:{ p }\nState 2:{  }\nCycle starts at the state 2")},
      {"G p", {}, "G p\n", model("State 0:{ p }\nCycle starts at the state 0\n")},
      {"X (G p)", {}, "X (G p)\n", model("State 0:{  }\nState 1:{ p }\nCycle starts at the state 1\n")},
      {"variables before negations", {}, "q\n-p\n",
       model("State 0:{ q, " + kNot + "p }\nState 1:{  }\nCycle starts at the state 1")},
      {"first alternative", {}, "p | q\n", model("State 0:{ p }\nState 1:{  }\nCycle starts at the state 1")},
      {"G (F p)", {}, "G (F p)\n", model("State 0:{ p }\nCycle starts at the state 0\n")},
      {"cycle start where the loop test found it", {}, "F p\np\nX (F p)\n",
       model("State 0:{ p }\nCycle starts at the state 0\n")},
      {"a literal held by several nodes is listed once", {}, "p & (p | q)\n",
       model("State 0:{ p }\nState 1:{  }\nCycle starts at the state 1")},
      {"line order plays no part", {}, "-p\nF p\n",
       model("State 0:{ " + kNot + "p }\nState 1:{ p }\nState 2:{  }\nCycle starts at the state 2")},
      // Branches that never end: the model repeats the branch's period.
      {"never-ending first alternative", {}, "(G p) | (F q)\n",
       model("State 0:{ p }\nState 1:{ p }\nCycle starts at the state 1\n")},
      {"never-ending until", {}, "p U (G q)\n", model("State 0:{ q }\nState 1:{ q }\nCycle starts at the state 1\n")},
      {"never-ending until of always", {}, "(G p) U (G p)\n",
       model("State 0:{ p }\nState 1:{ p }\nCycle starts at the state 1\n")},
  });
}

// Sets on which the search alone does not end, or not soon: the decider
// answers them, its model in the report's own form with every letter in
// every state.
TEST(KelmProgram, ModelReportsBeyondTheSearch) {
  // Each expected model lists every letter in every state, either plain or negated.
  expectOutputs({
      {"eventualities with a never", {}, "G ((F p) & ((F q) & ((F r) & (F (G FALSE)))))\n", kUnsatisfiable},
      {"twenty choices, no next state", {}, orLinesAnd('t', "X FALSE\n"), kUnsatisfiable},
      {"a short model", {},
       "- ((F (((r U q) <-> (G q)) U (F (p U p)))) U r)\n"
       "((- (G ((X p) U s))) <-> (F q)) <-> ((- ((G TRUE) | s)) | ((X q) & (s U ((q & q) & (F s)))))\n",
       model("State 0:{ p, " + kNot + "q, " + kNot + "r, " + kNot + "s }\nCycle starts at the state 0\n")},
  });
}

// The limit is read only for drawings: a report is printed even for a limit that is not an
// integer.
TEST(KelmProgram, ModelReportIgnoresTheLimit) {
  const std::string report = model("State 0:{ p }\nState 1:{  }\nCycle starts at the state 1");
  expectOutputs({
      {"-l 0", {"-l", "0"}, "p\n", report},
      {"-l -5", {"-l", "-5"}, "p\n", report},
      {"-l abc", {"-l", "abc"}, "p\n", report},
  });
}

// Without -l the limit is 100; "limit 2^32 is 0" and the huge exponent show that large limits wrap
// round to 0, drawing no nodes.
TEST(KelmProgram, Drawings) {
  expectOutputs({
      {"p", {"-d"}, "p\n",
       kDotHead + node("1", "  |  p  |    |  ") + node("2", kEmptyLabel) + edge("1", "2", "unnext") + "}"},
      {"p | q", {"-d"}, "p | q\n", kDrawingPOrQ},
      {"limit 0", {"-d", "-l", "0"}, "p | q\n", kNoNodes},
      {"limit 0 reads no formula", {"-d", "-l", "0"}, "\np\n(p)\n", kNoNodes},
      {"limit 2^32 is 0", {"-d", "-l", "4294967296"}, "\np\n", kNoNodes},
      {"limit with a huge exponent is 0", {"-d", "-l", "1e999999999"}, "\np\n", kNoNodes},
      {"limit 1", {"-d", "-l", "1"}, "p | q\n", kDotHead + node("1", "  |  p" + kOr + "q  |    |  ") + "}"},
      {"limit 2", {"-d", "-l", "2"}, "p | q\n",
       kDotHead + node("1", "  |  p" + kOr + "q  |    |  ") + node("2", "p" + kOr + "q  |  p  |    |  ") +
           node("3", "p" + kOr + "q  |  q  |    |  ") + edge("1", "2", "p" + kOr + "q") +
           edge("1", "3", "p" + kOr + "q") + "}"},
      {"negative limit", {"-d", "-l", "-1"}, "p | q\n", kDrawingPOrQ},
      {"empty input", {"-d"}, "", kDotHead + node("1", kEmptyLabel) + "}"},
      {"FALSE", {"-d"}, "FALSE\n", kDotHead + node("1", "  |  False  |    |  ") + "}"},
      {"empty rule label", {"-d"}, "-FALSE\n",
       kDotHead + node("1", "  |  " + kNot + "False  |    |  ") + node("2", kNot + "False  |    |    |  ") +
           node("4", kEmptyLabel) + edge("1", "2", "\"\"") + edge("2", "4", "unnext") + "}"},
      {"X (G p)", {"-d"}, "X (G p)\n",
       kDotHead + node("1", "  |  " + kNext + "( " + kAlways + "p )  |    |  ") + node("2", "  |  " + kAlways + "p  |    |  ") +
           node("4", kAlways + "p  |  p, " + kNext + "( " + kAlways + "p )  |    |  ") +
           node("8", "  |  " + kAlways + "p  |    |  ") + edge("1", "2", "unnext") + edge("2", "4", kAlways + "p") +
           edge("4", "8", "unnext") + "}"},
  });
}

TEST(KelmProgram, DrawingWithLimitZeroReadsNoInput) {
  expectOutputs({
      {"bytes that are not UTF-8", {"-d", "-l", "0"}, "p\n\xff\n", kNoNodes},
      {"limit 2^32", {"-d", "-l", "4294967296"}, "\xff", kNoNodes},
  });
}

// The version option wins wherever it appears among the options, even after errors, but not after
// "--" or after the first non-option argument, where everything else is ignored too.
TEST(KelmProgram, OptionsEndToEnd) {
  const std::string reportP = model("State 0:{ p }\nState 1:{  }\nCycle starts at the state 1");
  expectOutputs({
      {"no arguments", {}, "p\n", reportP},
      {"version", {"-v"}, "p\n", "Kelm\n"},
      {"long version", {"--version"}, "", "Kelm\n"},
      {"version by prefix", {"--ver"}, "", "Kelm\n"},
      {"version in a group, first", {"-vd"}, "", "Kelm\n"},
      {"version in a group, last", {"-dv"}, "", "Kelm\n"},
      {"version after a missing input", {"-i", "missing.txt", "-v"}, "", "Kelm\n"},
      {"version after a bad limit", {"-l", "abc", "-d", "-v"}, "", "Kelm\n"},
      {"version after option errors", {"-x", "--foo", "--dot=yes", "-v"}, "", "Kelm\n"},
      {"version after -- is ignored", {"--", "-v"}, "p\n", reportP},
      {"version after a non-option is ignored", {"x", "-v"}, "p\n", reportP},
      {"a named file without -i is not read", {"notes.txt"}, "p\n", reportP},
      {"--dot=yes is ignored", {"--dot=yes"}, "p\n", reportP},
      {"--output at the end is ignored", {"--output"}, "p\n", reportP},
      {"-l at the end keeps 100", {"-d", "-l"}, "p | q\n", kDrawingPOrQ},
      {"a bad limit overridden", {"-l", "abc", "-l", "3", "-d"}, "p | q\n", kDrawingPOrQ},
      {"limit in parentheses", {"--limit", " ( 2 ) ", "--dot"}, "p | q\n",
       kDotHead + node("1", "  |  p" + kOr + "q  |    |  ") + node("2", "p" + kOr + "q  |  p  |    |  ") +
           node("3", "p" + kOr + "q  |  q  |    |  ") + edge("1", "2", "p" + kOr + "q") +
           edge("1", "3", "p" + kOr + "q") + "}"},
      {"limit in a group and by =", {"-dl1", "--limit=0x1"}, "p | q\n",
       kDotHead + node("1", "  |  p" + kOr + "q  |    |  ") + "}"},
  });
}

// A chain of nine Next operators, so limits 5 and 7 draw visibly different trees; "1e2" draws like
// the default 100, and any negative limit like -1.
TEST(KelmProgram, LaterLimitWins) {
  const std::string chain = "X (X (X (X (X (X (X (X (X p))))))))\n";
  const ProgramResult five = kelm({"-d", "-l", "5"}, chain);
  const ProgramResult seven = kelm({"-d", "-l", "7"}, chain);
  const ProgramResult both = kelm({"-l", "5", "-l", "7", "-d"}, chain);
  EXPECT_NE(five.output, seven.output);
  EXPECT_EQ(both.output, seven.output);
  EXPECT_EQ(kelm({"-d", "-l", "1e2"}, chain).output, kelm({"-d"}, chain).output);
  EXPECT_EQ(kelm({"-d", "-l", "-5"}, chain).output, kelm({"-d", "-l", "-1"}, chain).output);
}

TEST(KelmProgram, InputAndOutputFiles) {
  const TemporaryDirectory dir;
  writeFile(dir.path() / "a.txt", "p\n");
  writeFile(dir.path() / "b.txt", "q\n");
  const std::string reportQ = model("State 0:{ q }\nState 1:{  }\nCycle starts at the state 1");

  // The missing file named first is never opened, since only the last input counts.
  ProgramResult r = kelm({"-i", "missing.txt", "-i", "b.txt"}, "", dir.path());
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.output, reportQ) << "only the last input is read";

  // With an output file the result goes there and nothing is printed to standard output.
  r = kelm({"-o", "first.txt", "--output=second.txt", "--input", "b.txt"}, "", dir.path());
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.output, "");
  EXPECT_FALSE(fs::exists(dir.path() / "first.txt")) << "only the last output is created";
  EXPECT_EQ(readFile(dir.path() / "second.txt"), reportQ);

  // The output file is replaced whole, not overwritten in place, so no tail of the longer old text
  // remains.
  writeFile(dir.path() / "old.txt", "a longer text that the result replaces entirely\n");
  r = kelm({"-ia.txt", "-oold.txt"}, "", dir.path());
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(readFile(dir.path() / "old.txt"), model("State 0:{ p }\nState 1:{  }\nCycle starts at the state 1"));

  // Both sides are the same device, yet no lock error arises, as the same-file check applies only
  // to regular files.
  r = kelm({"-i", "/dev/null", "-o", "/dev/null"});
  EXPECT_EQ(r.exitStatus, 0) << "only a regular file is locked";
  EXPECT_EQ(r.errors, "");

  r = kelm({"-v", "-o", "never.txt"}, "", dir.path());
  EXPECT_EQ(r.output, "Kelm\n");
  EXPECT_FALSE(fs::exists(dir.path() / "never.txt")) << "the version option creates no output";
}

// A failure: status 1, one line on standard error, nothing on standard output,
// and the files of the working directory as they were (or as listed).
struct FailureCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string input;
  std::string error;  // after "kelm: "
};

// Every case starts from a fresh directory seeded with these files, a subdirectory and a hard
// link, and the files must still hold their text after the failure.
TEST(KelmProgram, Failures) {
  const std::map<std::string, std::string> files{
      {"f.txt", "p\n"},
      {"out.txt", "precious\n"},
      {"bad.txt", "p\n\xAC"},
      {"noformula.txt", "p\n\nq\n"},
  };
  // The cases also pin the order of the checks: the input file is opened before the limit is
  // converted, the limit is converted before any formula or byte is read, and bytes are decoded
  // for a report whatever the limit.
  const FailureCase cases[] = {
      {"missing input", {"-i", "missing.txt", "-o", "out.txt"}, "", "missing.txt: No such file or directory"},
      {"missing input, new output", {"-i", "missing.txt", "-o", "new.txt"}, "", "missing.txt: No such file or directory"},
      {"input is a directory", {"-i", "dir", "-o", "out.txt"}, "", "dir: Is a directory"},
      {"output cannot be created", {"-i", "f.txt", "-o", "nowhere/out.txt"}, "", "nowhere/out.txt: No such file or directory"},
      {"output is a directory", {"-o", "dir"}, "p\n", "dir: Is a directory"},
      {"output is the input", {"-i", "f.txt", "-o", "f.txt"}, "", "f.txt: file is locked: it is the input file"},
      {"output is the input by another name", {"-i", "f.txt", "-o", "./dir/../f.txt"}, "",
       "./dir/../f.txt: file is locked: it is the input file"},
      {"output is a hard link to the input", {"-i", "f.txt", "-o", "link.txt"}, "",
       "link.txt: file is locked: it is the input file"},
      {"stdin not UTF-8", {"-o", "out.txt"}, "p\nq\n\xFF\n", "<stdin>: line 3 is not valid UTF-8"},
      {"file not UTF-8", {"-i", "bad.txt", "-d", "-o", "out.txt"}, "", "bad.txt: line 2 is not valid UTF-8"},
      {"line without a formula", {"-i", "noformula.txt", "-o", "out.txt"}, "", "line 2 holds no formula"},
      {"line without a formula, drawing", {"-d", "-o", "out.txt"}, "(p)\n", "line 1 holds no formula"},
      {"limit not an integer", {"-l", "abc", "-d", "-o", "out.txt"}, "p\n", "limit \"abc\" is not an integer"},
      {"limit checked before the formulas", {"-l", "+5", "-d", "-o", "out.txt"}, "\n(p)\n",
       "limit \"+5\" is not an integer"},
      {"limit with a fraction", {"-d", "-l", "1.0"}, "p\n", "limit \"1.0\" is not an integer"},
      {"limit with a negative exponent", {"-d", "-l", "1e-1"}, "p\n", "limit \"1e-1\" is not an integer"},
      {"limit with trailing letters", {"-d", "-l", "12abc"}, "p\n", "limit \"12abc\" is not an integer"},
      {"limit checked before the bytes", {"-d", "-l", "abc", "-o", "out.txt"}, "p\n\xff\n",
       "limit \"abc\" is not an integer"},
      {"bytes decoded to draw", {"-d", "-l", "1", "-o", "out.txt"}, "p\n\xff\n", "<stdin>: line 2 is not valid UTF-8"},
      {"bytes decoded for the report whatever the limit", {"-l", "abc"}, "p\n\xff\n",
       "<stdin>: line 2 is not valid UTF-8"},
      {"input opened before the limit is converted", {"-d", "-l", "abc", "-i", "missing.txt"}, "",
       "missing.txt: No such file or directory"},
      {"input opened even when no formula is read", {"-d", "-l", "0", "-i", "dir", "-o", "out.txt"}, "",
       "dir: Is a directory"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TemporaryDirectory dir;
    for (const auto& [name, content] : files) writeFile(dir.path() / name, content);
    fs::create_directory(dir.path() / "dir");
    // link.txt names the same file as f.txt, so writing to it is refused as writing to the input.
    fs::create_hard_link(dir.path() / "f.txt", dir.path() / "link.txt");
    const ProgramResult result = kelm(c.arguments, c.input, dir.path());
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.errors, "kelm: " + c.error + "\n");
    EXPECT_EQ(result.output, "");
    for (const auto& [name, content] : files) EXPECT_EQ(readFile(dir.path() / name), content) << name;
    // A failing run must not create the output file it names.
    EXPECT_FALSE(fs::exists(dir.path() / "new.txt"));
  }
}

// Drawings whose work reaches the bound: the tableau has branches that never
// end without repeating (a limit of 2^32 - 1 is -1), or doubles at every
// level.
struct EndlessDrawing {
  const char* name;
  std::vector<std::string> arguments;
  std::string input;
};

// Lets the test framework print a case by its name instead of by its bytes.
void PrintTo(const EndlessDrawing& c, std::ostream* out) { *out << c.name; }

class KelmEndlessDrawing : public ::testing::TestWithParam<EndlessDrawing> {};

// The bound ends the run with an error, before the time limit, and out.txt keeps its old text, so
// nothing is written to the output on this failure.
TEST_P(KelmEndlessDrawing, EndsWithAnErrorAndTouchesNoFile) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
  GTEST_SKIP() << "the bound is reached after a minute here; the engine's tests check it with a smaller one";
#endif
  const EndlessDrawing& c = GetParam();
  const TemporaryDirectory dir;
  writeFile(dir.path() / "out.txt", "precious\n");
  std::vector<std::string> arguments = c.arguments;
  arguments.insert(arguments.end(), {"-o", "out.txt"});
  const ProgramResult result = kelm(arguments, c.input, dir.path());
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.errors,
            "kelm: the drawing gave up: the tableau of this set is too large to draw to this depth; "
            "pass -l N to draw only its first N levels\n");
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(readFile(dir.path() / "out.txt"), "precious\n");
}

// The first two use limits meaning no bound, where a branch never ends; the third doubles at each
// of twenty choices under the default limit of 100.
INSTANTIATE_TEST_SUITE_P(Drawings, KelmEndlessDrawing,
                         ::testing::Values(EndlessDrawing{"until", {"-d", "-l", "-1"}, "p U r\nF (G a)\n"},
                                           EndlessDrawing{"always", {"-d", "-l", "4294967295"},
                                                          "G (q <-> q)\np U (G p)\n"},
                                           EndlessDrawing{"doubling", {"-d"}, orLinesAnd('t')}),
                         [](const ::testing::TestParamInfo<EndlessDrawing>& info) { return info.param.name; });

// Writing to /dev/full fails for lack of space; the error names the output file, or <stdout> for
// standard output, even for the version line.
TEST(KelmProgram, WriteErrorsAreFailures) {
  ProgramResult r = kelm({"-o", "/dev/full"}, "p\n");
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.errors, "kelm: /dev/full: No space left on device\n");

  r = testing::runProgram({.program = KELM_BINARY, .input = "p\n", .standardOutputFile = "/dev/full"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.errors, "kelm: <stdout>: No space left on device\n");

  r = testing::runProgram({.program = KELM_BINARY, .arguments = {"-v"}, .standardOutputFile = "/dev/full"});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.errors, "kelm: <stdout>: No space left on device\n");

  // With standard output closed, the write fails with a bad file descriptor and is still reported.
  r = testing::runProgram(
      {.program = KELM_BINARY, .arguments = {"-d"}, .input = "p\n", .closeStandardOutput = true});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.errors, "kelm: <stdout>: Bad file descriptor\n");
}

// The error line begins with the last path component of the name the program was invoked under,
// not the binary's own name.
TEST(KelmProgram, ErrorLineNamesTheProgramByItsLastPathComponent) {
  const ProgramResult r = testing::runProgram(
      {.program = KELM_BINARY, .invokedAs = "/some/where/renamed", .arguments = {"-i", "/nonexistent/x"}});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.errors, "renamed: /nonexistent/x: No such file or directory\n");
}

// The shipped example files must give these exact reports; the drawing example is checked only for
// its header.
TEST(KelmProgram, ShippedExamples) {
  const fs::path examples = fs::path(KELM_SOURCE_DIR) / "examples";
  const OutputCase cases[] = {
      {"satisfiable.txt", {"-i", (examples / "satisfiable.txt").string()}, "",
       model("State 0:{ p, q, " + kNot + "r }\nState 1:{ r, " + kNot + "q }\nCycle starts at the state 0\n")},
      {"unsatisfiable.txt", {"-i", (examples / "unsatisfiable.txt").string()}, "", kUnsatisfiable},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramResult result = kelm(c.arguments);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, c.expected);
  }
  const ProgramResult drawing = kelm({"-d", "-i", (examples / "drawing.txt").string()});
  EXPECT_EQ(drawing.exitStatus, 0);
  EXPECT_TRUE(drawing.output.starts_with(kDotHead));
}

}  // namespace
}  // namespace kelm
