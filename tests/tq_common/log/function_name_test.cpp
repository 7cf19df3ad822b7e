/*
 * Checks how the compiler's pretty text for a function is cut down to its qualified name. The
 * first test feeds fixed texts to qualified_function_name; the second uses VEXA_FUNCTION_NAME
 * inside the members of Widget and compares what a real build yields. The texts follow GCC's
 * spelling, such as {anonymous} and [with T = int], so a compiler that spells them otherwise would
 * affect the second test.
 */
#include "tq_common/log/function_name.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using log_detail::qualified_function_name;

// Fails the build, not the test run, if the function can no longer be evaluated at compile time.
static_assert(qualified_function_name("bool CoreWrapper::CanRun()") == "CoreWrapper::CanRun");

TEST(FunctionName, CutsThePrettyTextOfEveryKindOfFunction) {
  // Return type, specifiers, parameters and trailing qualifiers go; the scope and the name stay.
  // Spaces and parentheses cannot simply be taken as borders: "std::pair<int, int>
  // ns::f(std::pair<int, int>)" has a space inside its return type and must still give ns::f.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"bool CoreWrapper::CanRun()", "CoreWrapper::CanRun"},
      {"void process_helper::terminate_process(std::wstring_view)", "process_helper::terminate_process"},
      {"ns::C::C(int)", "ns::C::C"},
      {"ns::C::~C()", "ns::C::~C"},
      {"static int ns::C::s()", "ns::C::s"},
      {"virtual void ns::C::v() const", "ns::C::v"},
      {"std::pair<int, int> ns::f(std::pair<int, int>)", "ns::f"},
      {"long long unsigned int ns::ull()", "ns::ull"},
      {"const char* const* ns::cc()", "ns::cc"},
      {"void (* ns::fp(int))(int)", "ns::fp"},
      {"std::function<void(int)> ns::g(int)", "ns::g"},
      {"void ns::{anonymous}::anon()", "ns::{anonymous}::anon"},
      {"void glob()", "glob"},
      {"int main()", "main"},
      // Templates keep the written arguments of a class and drop the note.
      {"std::map<int, T> ns::C::tm(T) && [with T = double]", "ns::C::tm"},
      {"void ns::TC<T>::m() [with T = std::__cxx11::basic_string<char>]", "ns::TC<T>::m"},
      {"static std::pair<T, int> ns::TC<T>::sm() [with T = int]", "ns::TC<T>::sm"},
      {"void ns::TC<std::pair<int, int> >::m()", "ns::TC<std::pair<int, int> >::m"},
      // Lambdas give the function they are written in.
      {"ns::f(std::pair<int, int>)::<lambda(int)>", "ns::f"},
      {"ns::f()::<lambda()> mutable::<lambda(auto:11)> [with auto:11 = int]", "ns::f"},
      {"main()::<lambda()>", "main"},
      {"S::f<int>(int)::<lambda()>", "S::f<int>"},
      // Operators keep their symbol, whatever it holds.
      {"void ns::C::operator()(int) const", "ns::C::operator()"},
      {"bool ns::C::operator<(const ns::C&) const", "ns::C::operator<"},
      {"bool ns::C::operator<<(int) const", "ns::C::operator<<"},
      {"bool ns::C::operator>>(int) const", "ns::C::operator>>"},
      {"bool ns::C::operator->*(int) const", "ns::C::operator->*"},
      {"auto ns::C::operator<=>(const ns::C&) const", "ns::C::operator<=>"},
      {"ns::C& ns::C::operator=(const ns::C&)", "ns::C::operator="},
      {"int ns::C::operator[](int) const", "ns::C::operator[]"},
      {"ns::C::operator bool() const", "ns::C::operator bool"},
      {"ns::C::operator std::pair<int, int>() const", "ns::C::operator std::pair<int, int>"},
      {"static void* ns::C::operator new(size_t)", "ns::C::operator new"},
      {"void ns::C::operator()(int) const::<lambda()>", "ns::C::operator()"},
      {"bool ns::operator==(const ns::C&, const ns::C&)", "ns::operator=="},
      // Names that merely contain the word are no operators.
      {"void ns::my_operator(int)", "ns::my_operator"},
      {"void ns::operators::run()", "ns::operators::run"},
      // Text of another shape is kept whole rather than cut to nothing.
      {"(anonymous namespace)", "(anonymous namespace)"},
      {"", ""},
  };
  for (const auto& [pretty, name] : cases) EXPECT_EQ(qualified_function_name(pretty), name) << pretty;
}

// The macro in real functions of each kind, as the compiler spells them.
struct Widget {
  // A constructor cannot return its name, so it is kept in made_by. Building the string from
  // data() alone relies on the array being null-terminated.
  Widget() : made_by(VEXA_FUNCTION_NAME(char).data()) {}
  std::string Method() const { return VEXA_FUNCTION_NAME(char).data(); }
  static std::string Static() { return VEXA_FUNCTION_NAME(char).data(); }
  // For a template the compiler appends a note with the argument, here T = double, and the cut has
  // to remove it.
  template <typename T>
  std::pair<std::string, T> Template(T value) const {
    return {VEXA_FUNCTION_NAME(char).data(), value};
  }
  std::string operator()(int) const { return VEXA_FUNCTION_NAME(char).data(); }
  std::string operator[](int) const {
    // The macro expands inside the lambda, yet the expected name is that of the enclosing
    // operator[].
    return [] { return std::string(VEXA_FUNCTION_NAME(char).data()); }();
  }
  // The target type belongs to the operator's name, so the space in "operator std::string" must
  // survive the cut.
  explicit operator std::string() const { return VEXA_FUNCTION_NAME(char).data(); }
  // The character type passed to the macro selects the array's element type, so wide logging gets
  // its name without a conversion at the call.
  std::wstring Wide() const { return VEXA_FUNCTION_NAME(wchar_t).data(); }
  std::string made_by;
};

TEST(FunctionName, TheMacroNamesRealFunctions) {
  const Widget w;
  EXPECT_EQ(w.made_by, "{anonymous}::Widget::Widget");
  EXPECT_EQ(w.Method(), "{anonymous}::Widget::Method");
  EXPECT_EQ(Widget::Static(), "{anonymous}::Widget::Static");
  EXPECT_EQ(w.Template(2.5).first, "{anonymous}::Widget::Template");
  EXPECT_EQ(w(1), "{anonymous}::Widget::operator()");
  EXPECT_EQ(w[1], "{anonymous}::Widget::operator[]");
  EXPECT_EQ(static_cast<std::string>(w), "{anonymous}::Widget::operator std::string");
  EXPECT_EQ(w.Wide(), L"{anonymous}::Widget::Wide");
  // The array holds the name and its terminator, nothing more.
  constexpr auto name = VEXA_FUNCTION_NAME(char);
  // sizeof of a literal counts the terminator, so size() has to count it too; an array padded to
  // the length of the full pretty text would fail.
  EXPECT_EQ(name.size(), sizeof("{anonymous}::FunctionName_TheMacroNamesRealFunctions_Test::TestBody"));
}

}  // namespace
