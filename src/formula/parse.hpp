// The parser kit: combinators that build parsers from parsers, functions and
// literals. A parser reads a text and yields every reading of it, in a fixed
// order; the formula reader takes only the first reading of each line.
//
// Readings are pulled one at a time: running a parser on a text gives a
// `Readings` sequence whose `next` computes the next reading only when it is
// asked for, so a caller that takes the first reading pays for that reading
// alone and no alternative after it is run.
//
// Why pulling rather than passing a callback for each reading: with
// callbacks, the code that runs after a reading (the rest of the line) runs
// on top of the frames that produced it, so the machine stack grows with the
// number of tokens read, not with how deeply they nest. Here a sequence that
// is not being asked for waits on the heap, and the stack holds only the chain
// of sequences from the outermost to the one at work: it grows with the
// nesting of the text alone.
//
// A blank is U+0020 and nothing else. Texts are views of code points; the
// remaining text of a reading is a suffix of the text the parser was given.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kelm::parse {

using Text = std::u32string_view;

// One reading: a value and the text that remains after it.
template <class R>
struct Reading {
  R value;
  Text rest;
};

// The producer behind a sequence of readings that are computed on demand.
// `next` gives the next reading, or null once there is none left, and null
// on every call after that. The reading is held by the producer, so the
// chain of callers keeps pointers, not copies, on the stack; it stays valid
// until the next call, and the caller may take its value, which the producer
// never looks at again.
template <class R>
class Cursor {
 public:
  Cursor() = default;
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;
  virtual ~Cursor() = default;
  virtual Reading<R>* next() = 0;
};

// The readings of a parser on one text, handed out one at a time as a cursor
// does. A sequence of no reading or of one reading known at once needs no
// producer, which spares an allocation for every token tried.
template <class R>
class Readings {
 public:
  Readings() = default;
  explicit Readings(Reading<R> only) : only_(std::move(only)) {}
  explicit Readings(std::unique_ptr<Cursor<R>> cursor) : cursor_(std::move(cursor)) {}

  Reading<R>* next() {
    if (cursor_) return cursor_->next();
    if (!only_ || onlyTaken_) return nullptr;
    onlyTaken_ = true;  // kept, as handed out, until the next call
    return &*only_;
  }
  // True when it is already known that no reading is left.
  bool knownEmpty() const { return !cursor_ && (!only_ || onlyTaken_); }
  // The one reading, when it is known that there is exactly one.
  Reading<R>* onlyReading() { return cursor_ || !only_ || onlyTaken_ ? nullptr : &*only_; }

 private:
  std::unique_ptr<Cursor<R>> cursor_;
  std::optional<Reading<R>> only_;
  bool onlyTaken_ = false;
};

// A parser of values of type R: a function from a text to its readings.
// Parsers are immutable values that share their insides, so copying one is
// cheap. Readings refer to the parsers that made them: use them only while
// the parser that gave them lives (the productions live for the whole run).
template <class R>
class Parser {
 public:
  using Run = std::function<Readings<R>(Text)>;

  explicit Parser(Run run) : run_(std::make_shared<const Run>(std::move(run))) {}

  Readings<R> operator()(Text text) const { return (*run_)(text); }

 private:
  std::shared_ptr<const Run> run_;
};

// The text without its leading blanks.
Text dropBlanks(Text text);
// True when the text holds blanks only (the empty text included).
bool onlyBlanks(Text text);

// p, run after the leading blanks of the text.
template <class R>
Parser<R> sp(Parser<R> p) {
  return Parser<R>([p = std::move(p)](Text text) { return p(dropBlanks(text)); });
}

// lit at the very start of the text; the value is the matched text, equal to
// lit. No word boundary is looked for.
Parser<Text> tok(std::u32string lit);

// tok lit after the leading blanks of the text.
Parser<Text> sptok(std::u32string lit);

// One character that satisfies the predicate; no blank is skipped.
Parser<char32_t> sat(std::function<bool(char32_t)> predicate);

// v, consuming nothing.
template <class R>
Parser<R> okay(R v) {
  return Parser<R>([v = std::move(v)](Text text) { return Readings<R>(Reading<R>{v, text}); });
}

// The parser without readings.
template <class R>
Parser<R> faiL() {
  return Parser<R>([](Text) { return Readings<R>(); });
}

namespace detail {

// Steps that run once per reading are kept out of the `next` functions
// (noinline): those frames stay on the stack while the readings below them
// are computed, once per level of nesting.

template <class A, class B>
class SeqCursor final : public Cursor<std::pair<A, B>> {
 public:
  SeqCursor(Readings<A> firsts, const Parser<B>& q) : firsts_(std::move(firsts)), q_(q) {}

  Reading<std::pair<A, B>>* next() override {
    for (;;) {
      if (first_ != nullptr) {
        if (auto* second = seconds_.next()) return pair(*second);
      }
      first_ = firsts_.next();
      if (first_ == nullptr) return nullptr;
      startSeconds();
    }
  }

 private:
  [[gnu::noinline]] void startSeconds() { seconds_ = q_(first_->rest); }

  [[gnu::noinline]] Reading<std::pair<A, B>>* pair(Reading<B>& second) {
    current_.emplace(Reading<std::pair<A, B>>{{first_->value, std::move(second.value)}, second.rest});
    return &*current_;
  }

  Readings<A> firsts_;
  const Parser<B>& q_;
  Reading<A>* first_ = nullptr;  // p's reading in use, held by firsts_
  Readings<B> seconds_;
  std::optional<Reading<std::pair<A, B>>> current_;
};

template <class R>
class OrCursor final : public Cursor<R> {
 public:
  OrCursor(Readings<R> firsts, const Parser<R>& q, Text text)
      : current_(std::move(firsts)), q_(&q), text_(text) {}

  Reading<R>* next() override {
    for (;;) {
      if (auto* reading = current_.next()) return reading;
      if (q_ == nullptr) return nullptr;
      startSecond();
    }
  }

 private:
  [[gnu::noinline]] void startSecond() {
    current_ = (*q_)(text_);
    q_ = nullptr;
  }

  Readings<R> current_;
  const Parser<R>* q_;  // the second alternative, until it is started
  Text text_;
};

template <class A, class F>
class MapCursor final : public Cursor<std::invoke_result_t<const F&, A>> {
 public:
  using B = std::invoke_result_t<const F&, A>;
  MapCursor(Readings<A> inner, const F& f) : inner_(std::move(inner)), f_(f) {}

  Reading<B>* next() override {
    auto* reading = inner_.next();
    return reading == nullptr ? nullptr : map(*reading);
  }

 private:
  [[gnu::noinline]] Reading<B>* map(Reading<A>& reading) {
    current_.emplace(Reading<B>{f_(std::move(reading.value)), reading.rest});
    return &*current_;
  }

  Readings<A> inner_;
  const F& f_;
  std::optional<Reading<B>> current_;
};

// The readings of the inner sequence that `keep` accepts, each rewritten by
// `keep` (which returns none to drop one).
template <class R, class Keep>
class KeepCursor final : public Cursor<R> {
 public:
  KeepCursor(Readings<R> inner, Keep keep) : inner_(std::move(inner)), keep_(std::move(keep)) {}

  Reading<R>* next() override {
    while (auto* reading = inner_.next()) {
      current_ = keep_(std::move(*reading));
      if (current_) return &*current_;
    }
    return nullptr;
  }

 private:
  Readings<R> inner_;
  Keep keep_;
  std::optional<Reading<R>> current_;
};

// The runs of p from the start of the text, in the order of `many`, each
// list held last element first so that adding an element is cheap; the
// public combinators turn them round. A run is built in the storage of the
// cursor that gives its empty tail, each cursor above adding its element.
// Element readings that consume nothing are dropped: repeating them would
// never end.
template <class A>
class RunsCursor final : public Cursor<std::vector<A>> {
 public:
  RunsCursor(const Parser<A>& p, Text text, bool withEmptyRun)
      : p_(p), text_(text), elements_(p_(text)), emptyRunLeft_(withEmptyRun) {}

  Reading<std::vector<A>>* next() override {
    for (;;) {
      if (longer_) {
        if (auto* run = longer_->next()) {
          run->value.push_back(element_->value);
          return run;
        }
        longer_.reset();
      }
      element_ = nextConsumingElement();
      if (element_ != nullptr) {
        longer_ = std::make_unique<RunsCursor>(p_, element_->rest, true);
        continue;
      }
      if (!emptyRunLeft_) return nullptr;
      emptyRunLeft_ = false;
      emptyRun_.emplace(Reading<std::vector<A>>{{}, text_});
      return &*emptyRun_;
    }
  }

 private:
  Reading<A>* nextConsumingElement() {
    while (auto* element = elements_.next()) {
      if (element->rest.size() < text_.size()) return element;
    }
    return nullptr;
  }

  const Parser<A>& p_;
  Text text_;
  Readings<A> elements_;
  Reading<A>* element_ = nullptr;       // p's reading in use, held by elements_
  std::unique_ptr<RunsCursor> longer_;  // the runs after element_
  bool emptyRunLeft_;
  std::optional<Reading<std::vector<A>>> emptyRun_;
};

template <class A>
std::vector<A> reversed(std::vector<A> list) {
  return std::vector<A>(std::make_move_iterator(list.rbegin()),
                        std::make_move_iterator(list.rend()));
}

template <class A>
Parser<std::vector<A>> runs(Parser<A> p, bool withEmptyRun) {
  return Parser<std::vector<A>>([p = std::move(p), withEmptyRun](Text text) {
    auto backwards = Readings<std::vector<A>>(std::make_unique<RunsCursor<A>>(p, text, withEmptyRun));
    static constexpr auto inOrder = &reversed<A>;
    return Readings<std::vector<A>>(
        std::make_unique<MapCursor<std::vector<A>, std::vector<A> (*)(std::vector<A>)>>(
            std::move(backwards), inOrder));
  });
}

}  // namespace detail

// p, then q on what p left; the value is the pair of both values. Readings
// are grouped by p's reading, in p's order, then q's.
template <class A, class B>
Parser<std::pair<A, B>> seQ(Parser<A> p, Parser<B> q) {
  return Parser<std::pair<A, B>>([p = std::move(p), q = std::move(q)](Text text) {
    auto firsts = p(text);
    if (firsts.knownEmpty()) return Readings<std::pair<A, B>>();
    return Readings<std::pair<A, B>>(std::make_unique<detail::SeqCursor<A, B>>(std::move(firsts), q));
  });
}

// The readings of p, then those of q on the same text; q is run only once p
// has no reading left.
template <class R>
Parser<R> orelse(Parser<R> p, Parser<R> q) {
  return Parser<R>([p = std::move(p), q = std::move(q)](Text text) {
    auto firsts = p(text);
    if (firsts.knownEmpty()) return q(text);
    return Readings<R>(std::make_unique<detail::OrCursor<R>>(std::move(firsts), q, text));
  });
}

// The readings of p with f applied to each value. A reading that p knows at
// once is mapped at once: f is a function of its argument alone, so when it
// runs makes no difference.
template <class A, class F>
auto doo(Parser<A> p, F f) -> Parser<std::invoke_result_t<const F&, A>> {
  using B = std::invoke_result_t<const F&, A>;
  return Parser<B>([p = std::move(p), f = std::move(f)](Text text) {
    auto inner = p(text);
    if (inner.knownEmpty()) return Readings<B>();
    if (auto* only = inner.onlyReading()) return Readings<B>(Reading<B>{f(std::move(only->value)), only->rest});
    return Readings<B>(std::make_unique<detail::MapCursor<A, F>>(std::move(inner), f));
  });
}

// p zero or more times: for each reading of p, the longer runs after it, and
// the empty list last. A reading of p that consumes nothing is not repeated.
template <class A>
Parser<std::vector<A>> many(Parser<A> p) {
  return detail::runs(std::move(p), true);
}

// p one or more times: the readings of `many` p without its empty list.
template <class A>
Parser<std::vector<A>> many1(Parser<A> p) {
  return detail::runs(std::move(p), false);
}

// p zero or more times with sep between two p; the values of sep are
// dropped, and the empty list comes last.
template <class A, class S>
Parser<std::vector<A>> listOf(Parser<A> p, Parser<S> sep) {
  auto firstAndRest = seQ(p, many(doo(seQ(std::move(sep), p), [](std::pair<S, A> sepThenElement) {
                            return std::move(sepThenElement.second);
                          })));
  auto joined = doo(std::move(firstAndRest), [](std::pair<A, std::vector<A>> read) {
    std::vector<A> list;
    list.reserve(read.second.size() + 1);
    list.push_back(std::move(read.first));
    for (auto& element : read.second) list.push_back(std::move(element));
    return list;
  });
  return orelse(std::move(joined), okay(std::vector<A>{}));
}

// The readings of p that leave blanks only, each with nothing left.
template <class R>
Parser<R> just(Parser<R> p) {
  return Parser<R>([p = std::move(p)](Text text) {
    auto atEnd = [](Reading<R> reading) -> std::optional<Reading<R>> {
      if (!onlyBlanks(reading.rest)) return std::nullopt;
      return Reading<R>{std::move(reading.value), reading.rest.substr(reading.rest.size())};
    };
    auto inner = p(text);
    if (inner.knownEmpty()) return Readings<R>();
    return Readings<R>(std::make_unique<detail::KeepCursor<R, decltype(atEnd)>>(std::move(inner), std::move(atEnd)));
  });
}

// Every reading of p on the text, in order.
template <class R>
std::vector<Reading<R>> allReadings(const Parser<R>& p, Text text) {
  std::vector<Reading<R>> all;
  auto readings = p(text);
  while (auto* reading = readings.next()) all.push_back(std::move(*reading));
  return all;
}

// The first reading of p on the text, if it has one.
template <class R>
std::optional<Reading<R>> firstReading(const Parser<R>& p, Text text) {
  auto readings = p(text);
  auto* first = readings.next();
  if (first == nullptr) return std::nullopt;
  return std::move(*first);
}

}  // namespace kelm::parse
