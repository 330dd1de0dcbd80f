#include "twoway/command_table.h"
#include "twoway/php_cgi_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {
using namespace tarvex;

TEST(CommandTable, StoredLinesWithFewerThanTwoTabsAreConverted) {
  struct Case {
    const char* stored;
    const char* loaded;
  } cases[] = {
      {"WEATHER\thttp://x/?t=@@SMS@@ No", "WEATHER\thttp://x/?t=@@SMS@@\tNo"},
      {"WEATHER http://x/?t=@@SMS@@ Yes", "WEATHER\thttp://x/?t=@@SMS@@\tYes"},
      {"A\tB\tNo", "A\tB\tNo"},
      {"A\tB\tNo\t+4917", "A\tB\tNo\t+4917"},
      {"A\tc:\\prog.exe arg Yes", "A\tc:\\prog.exe arg\tYes"},
      {"A\tB", "A\tB"},
      {"single", "single"},
      {"one two", "one\ttwo"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ConvertStoredCommandLine(c.stored), c.loaded) << c.stored;
}

TEST(CommandTable, SplitAndBuild) {
  std::optional<CommandFields> f = SplitCommandLine("INFO\tmailto:a@b.example\tYes\t+4917;+4918");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->prefix, "INFO");
  EXPECT_EQ(f->command, "mailto:a@b.example");
  EXPECT_EQ(f->returnsText, "Yes");
  EXPECT_EQ(f->phones, "+4917;+4918");
  f = SplitCommandLine("*\tx");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->command, "x");
  EXPECT_EQ(f->returnsText, "");
  EXPECT_EQ(f->phones, "");
  EXPECT_FALSE(SplitCommandLine("no tab here"));

  EXPECT_EQ(BuildCommandLine("", "c @@SMS@@", false, ""), "*\tc @@SMS@@\tNo");
  EXPECT_EQ(BuildCommandLine("P", "c", true, "+1"), "P\tc\tYes\t+1");
}

// A stored table: key number -> value.
std::optional<std::string> From(const std::map<unsigned, std::string>& keys, unsigned n) {
  auto it = keys.find(n);
  if (it == keys.end()) return std::nullopt;
  return it->second;
}

TEST(CommandTable, LoadingTriesKeysUpTo201ThenWhilePresent) {
  struct Case {
    const char* name;
    std::map<unsigned, std::string> keys;
    std::vector<std::string> lines;
  } cases[] = {
      {"1, 3 and 205 without 204", {{1, "A\tx\tNo"}, {3, "B\ty\tNo"}, {205, "C\tz\tNo"}}, {"A\tx\tNo", "B\ty\tNo"}},
      {"201 after a long gap", {{201, "A\tx\tNo"}}, {"A\tx\tNo"}},
      {"202 onwards while present", {{201, "A\tx\tNo"}, {202, "B\ty\tNo"}, {203, "C\tz\tNo"}, {205, "D"}},
       {"A\tx\tNo", "B\ty\tNo", "C\tz\tNo"}},
      {"202 without 201", {{202, "B\ty\tNo"}}, {"B\ty\tNo"}},
      {"empty values are no lines", {{1, ""}, {2, "A\tx\tNo"}}, {"A\tx\tNo"}},
      {"long lines whole", {{1, "A\t" + std::string(1500, 'c') + "\tNo"}}, {"A\t" + std::string(1500, 'c') + "\tNo"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LoadCommandTable([&](unsigned n) { return From(c.keys, n); }), c.lines) << c.name;
}

TEST(CommandTable, RewriteStandsDenselyAndLeavesKey205Alone) {
  std::map<unsigned, std::string> keys = {{1, "B"}, {3, "A"}, {205, "C"}};
  std::vector<CommandKeyAction> plan =
      PlanCommandTableRewrite({"A", "B"}, [&](unsigned n) { return keys.count(n) != 0; });
  std::vector<CommandKeyAction> expected = {{1, true, "A"}, {2, true, "B"}, {3, false, {}}};
  EXPECT_EQ(plan, expected);
}

TEST(CommandTable, RewriteFollowsPresentKeysPast201) {
  std::set<unsigned> present = {1, 199, 200, 201, 202, 203, 205};
  std::vector<CommandKeyAction> plan =
      PlanCommandTableRewrite({"only"}, [&](unsigned n) { return present.count(n) != 0; });
  std::vector<CommandKeyAction> expected = {{1, true, "only"}, {199, false, {}}, {200, false, {}},
                                            {201, false, {}},  {202, false, {}}, {203, false, {}}};
  EXPECT_EQ(plan, expected);
}

TEST(CommandTable, RewriteOfALongListWritesEveryLine) {
  std::vector<std::string> lines(250, "x");
  std::vector<CommandKeyAction> plan = PlanCommandTableRewrite(lines, [](unsigned n) { return n == 251; });
  ASSERT_EQ(plan.size(), 251u);
  EXPECT_EQ(plan[249], (CommandKeyAction{250, true, "x"}));
  EXPECT_EQ(plan[250], (CommandKeyAction{251, false, {}}));
}

TEST(CommandTable, FindsTheLineOfAPrefixAndItsPhoneNumbers) {
  std::vector<std::string> lines = {"INFO\ta\tNo", "INFO\tb\tNo\t+4917", "*\tc\tYes"};
  struct Case {
    const char* prefix;
    const char* phones;
    int index;
  } cases[] = {{"info", "", 0}, {"INFO", "+4917", 1}, {"INFO", "+4918", -1}, {"*", "", 2}, {"X", "", -1}};
  for (const Case& c : cases) EXPECT_EQ(FindCommandLine(lines, c.prefix, c.phones), c.index) << c.prefix;
}

TEST(CommandTable, KindsAndReplacementStrings) {
  struct Case {
    const char* command;
    CommandKind kind;
    bool replacement;
  } cases[] = {
      {"http://h/?f=@@SENDER@@", CommandKind::Url, true},
      {"HTTPS://h/", CommandKind::Url, false},
      {"httppost://h/@@fullsms@@", CommandKind::Url, true},
      {"httpspost://h/", CommandKind::Url, false},
      {"MailTo:ops@pivoxel.example", CommandKind::Mailto, false},
      {"c:\\tools\\reply.exe @@Sms@@", CommandKind::Program, true},
      {"httpx://h/", CommandKind::Program, false},
      {"@@SMS", CommandKind::Program, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KindOfCommand(c.command), c.kind) << c.command;
    EXPECT_EQ(HasReplacementString(c.command), c.replacement) << c.command;
  }
}

TEST(CommandTable, ProgramFileOfACommand) {
  struct Case {
    const char* command;
    const char* file;
    std::optional<std::string> withExe;
  } cases[] = {
      {"reply @@SMS@@", "reply", "reply.EXE"},
      {"\"c:\\my tools\\reply.exe\" @@SMS@@", "c:\\my tools\\reply.exe", std::nullopt},
      {"\"c:\\my tools\\reply @@SMS@@", "c:\\my", "c:\\my.EXE"},
      {"c:\\dir.d\\reply @@SMS@@", "c:\\dir.d\\reply", "c:\\dir.d\\reply.EXE"},
      {"\"\" x", "", ".EXE"},
      {"\"", "", ".EXE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgramFileOf(c.command), c.file) << c.command;
    EXPECT_EQ(ProgramFileWithExe(c.file), c.withExe) << c.command;
  }
}

TEST(CommandTable, PostUrlGetsAScheme) {
  EXPECT_EQ(NormalisePostUrl("mms.pivoxel.example/in"), "http://mms.pivoxel.example/in");
  EXPECT_EQ(NormalisePostUrl("https://h/in"), "https://h/in");
  EXPECT_EQ(NormalisePostUrl("ftp://h/"), "ftp://h/");
  EXPECT_EQ(NormalisePostUrl(""), "");
}

TEST(PhpCgi, PhprcThenEachPathDirectory) {
  struct Case {
    const char* name;
    const char* phprc;
    const char* path;
    std::set<std::string> files;
    std::optional<std::string> found;
  } cases[] = {
      {"second PATH directory", "", "c:\\windows; c:\\php;c:\\other", {"c:\\php\\php-cgi.exe"},
       "c:\\php\\php-cgi.exe"},
      {"PHPRC first", "d:\\php\\", "c:\\php", {"c:\\php\\php-cgi.exe", "d:\\php\\php-cgi.exe"},
       "d:\\php\\php-cgi.exe"},
      {"PHPRC without the file", "d:\\php", "c:\\php\\", {"c:\\php\\php-cgi.exe"}, "c:\\php\\php-cgi.exe"},
      {"empty PATH entries skipped", "", ";;  ;c:\\php", {"\\php-cgi.exe", "c:\\php\\php-cgi.exe"},
       "c:\\php\\php-cgi.exe"},
      {"nowhere", "d:\\php", "c:\\a;c:\\b", {}, std::nullopt},
      {"nothing set", "", "", {"\\php-cgi.exe"}, std::nullopt},
  };
  for (const Case& c : cases) {
    auto exists = [&](const std::string& p) { return c.files.count(p) != 0; };
    EXPECT_EQ(FindPhpCgi(c.phprc, c.path, exists), c.found) << c.name;
  }
}

TEST(PhpCgi, LocalHostOfThePhpAddress) {
  struct Case {
    bool present;
    const char* webPort;
    const char* host;
  } cases[] = {{false, "", "localhost:8800"}, {true, "8080", "localhost:8080"}, {true, "80", "localhost"},
               {true, "", "localhost"},        {true, "0", "localhost"},         {true, "99999", "localhost"}};
  for (const Case& c : cases) EXPECT_EQ(PhpLocalHost(c.present, c.webPort), c.host) << c.webPort;
}
}  // namespace
