#include "monitor/message_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace std::string_literals;
using tarvex::MessageRecord;
using tarvex::MessageTime;
using tarvex::ParseMessageFile;

MessageRecord Sms(const std::string& lines) { return ParseMessageFile("[SMS]\r\n" + lines); }

TEST(MessageFile, ValueForms) {
  struct Case {
    const char* lines;
    uint8_t dcs, pid;
    bool binary;
    uint32_t flags;
  } cases[] = {
      {"dcs=08\r\n", 8, 0, false, 0},
      {"dcs=8\r\n", 8, 0, false, 0},
      {"dcs=1F0\r\n", 0xF0, 0, false, 0},
      {"dcs=\r\n", 0, 0, false, 0},
      {"dcs=f5x7\r\npid=41\r\n", 0xF5, 0x41, false, 0},
      {"pid=zz\r\n", 0, 0, false, 0},
      {"binary=No\r\n", 0, 0, false, 0},
      {"binary=0\r\n", 0, 0, false, 0},
      {"binary=yes\r\n", 0, 0, true, 0},
      {"binary=1\r\n", 0, 0, true, 0},
      {"BINARY=true\r\n", 0, 0, true, 0},
      {"binary=truex\r\n", 0, 0, false, 0},
      {"ReceiptDelivered=Yes\r\nReceiptFailed=TRUE\r\n", 0, 0, false, 0x2C},
      {"ReplyRequested=1\r\nReceiptRequested=y\r\nReceiptIntransit=Y\r\nNonDelReceiptRequested=yes\r\n", 0, 0,
       false, 0x57},
      {"ReceiptRequested=No\r\nNonDelReceiptRequested=No\r\n", 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    MessageRecord r = Sms(c.lines);
    EXPECT_EQ(r.dcs, c.dcs) << c.lines;
    EXPECT_EQ(r.pid, c.pid) << c.lines;
    EXPECT_EQ(r.binary, c.binary) << c.lines;
    EXPECT_EQ(r.requestFlags, c.flags) << c.lines;
  }
}

TEST(MessageFile, ErrorDetailNumbersAndTimes) {
  struct Case {
    const char* lines;
    int32_t retries;
    MessageTime last, first;
  } cases[] = {
      {"RetryCount=3\r\nLastRetryTime=20121130235959\r\nFirstAttemptTime=19991231000000\r\n", 3,
       {2012, 11, 0, 30, 23, 59, 59, 0}, {1999, 12, 0, 31, 0, 0, 0, 0}},
      {"RetryCount=\r\nLastRetryTime=2012113\r\n", 0, {}, {}},
      {"RetryCount=x5\r\nLastRetryTime=2012113023595x\r\nFirstAttemptTime=\r\n", 0, {}, {}},
      {"RetryCount=12abc\r\nLastRetryTime=20129945996161trailing\r\n", 12, {2012, 99, 0, 45, 99, 61, 61, 0}, {}},
      {"RetryCount=99999999999999\r\n", INT32_MAX, {}, {}},
  };
  for (const Case& c : cases) {
    MessageRecord r = ParseMessageFile(std::string("[SMS]\r\nPhoneNumber=1\r\n[ErrorDetail]\r\n") + c.lines);
    EXPECT_EQ(r.retryCount, c.retries) << c.lines;
    EXPECT_EQ(r.lastRetryTime, c.last) << c.lines;
    EXPECT_EQ(r.firstAttemptTime, c.first) << c.lines;
    EXPECT_EQ(r.recipient, "1");
  }
}

TEST(MessageFile, SectionsAndLines) {
  struct Case {
    std::string file;
    const char* recipient;
    const char* error;
    const char* sender;
  } cases[] = {
      // [ErrorDetail] before the message section is still read
      {"[ErrorDetail]\r\nLastErrorInfo=timeout \r\n[SMS]\r\nPhoneNumber=+4410\r\n"s, "+4410", "timeout ", ""},
      {"[sms-in]\nSender=abc\n"s, "", "", "abc"},
      // leading blanks and tabs before a key are skipped; a blank before '=' is no key
      {"[SMS]\r\n  \tPhoneNumber=7\r\nSender =x\r\n"s, "7", "", ""},
      // values keep their blanks, lines end at CR alone
      {"[SMS]\rPhoneNumber= 1 2 \rSender=s\r"s, " 1 2 ", "", "s"},
      // the section ends at the next '['; keys of other sections are not read
      {"[SMS]\r\nPhoneNumber=1\r\n[Other]\r\nSender=no\r\n"s, "1", "", ""},
      {"[Other]\r\nPhoneNumber=no\r\n[SMS]\r\nSender=yes\r\n"s, "", "", "yes"},
      // the first message section counts
      {"[SMS]\r\nPhoneNumber=1\r\n[SMS-IN]\r\nPhoneNumber=2\r\n"s, "1", "", ""},
      // header lines are matched at their start: "[SMSX]" is no message section
      {"[SMSX]\r\nPhoneNumber=1\r\n"s, "", "", ""},
      // a zero byte ends a line like CR or LF
      {"[SMS]\r\nPhoneNumber=12\0Sender=z\r\n"s, "12", "", "z"},
      {"PhoneNumber=1\r\n"s, "", "", ""},
      {""s, "", "", ""},
  };
  for (const Case& c : cases) {
    MessageRecord r = ParseMessageFile(c.file);
    EXPECT_EQ(r.recipient, c.recipient) << c.file;
    EXPECT_EQ(r.lastErrorInfo, c.error) << c.file;
    EXPECT_EQ(r.sender, c.sender) << c.file;
  }
}

TEST(MessageFile, EveryTextKeyIsCutAtItsWidthMinusOne) {
  struct Case {
    const char* key;
    std::string MessageRecord::*field;
    size_t width;
  } cases[] = {
      {"PhoneNumber", &MessageRecord::recipient, 150},   {"Sender", &MessageRecord::sender, 150},
      {"udh", &MessageRecord::udh, 500},                 {"SubmittedBy", &MessageRecord::submittedBy, 500},
      {"SubmitUser", &MessageRecord::submitUser, 250},   {"ServiceType", &MessageRecord::serviceType, 100},
      {"RouteToLocalUser", &MessageRecord::localUser, 100}, {"SMPPOptions", &MessageRecord::smppOptions, 500},
      {"SMSCRoute", &MessageRecord::route, 100},         {"Validity", &MessageRecord::validity, 50},
      {"BillingInfo", &MessageRecord::billingInfo, 50},  {"ModemName", &MessageRecord::modemName, 150},
      {"ReceiptMessageId", &MessageRecord::receiptMessageId, 150},
      {"LastErrorInfo", &MessageRecord::lastErrorInfo, 200},
  };
  for (const Case& c : cases) {
    std::string exact(c.width - 1, 'v'), longer = exact + "XYZ";
    std::string section = std::string(c.key) == "LastErrorInfo" ? "[ErrorDetail]\r\n" : "[SMS]\r\n";
    EXPECT_EQ(ParseMessageFile(section + c.key + "=" + exact + "\r\n").*c.field, exact) << c.key;
    EXPECT_EQ(ParseMessageFile(section + c.key + "=" + longer + "\r\n").*c.field, exact) << c.key;
  }
}

TEST(MessageFile, DataIsCutBeforeItsEscapesTurnIntoLineEnds) {
  struct Case {
    std::string value, data;
  } cases[] = {
      {"a\\r\\nb\\\\n", "a\r\nb\\\n"},
      {std::string(9000, 'x'), std::string(8191, 'x')},
      // the cut splits the last "\n": its backslash stays a backslash
      {std::string(8190, 'x') + "\\n" + std::string(500, 'y'), std::string(8190, 'x') + "\\"},
      {std::string(8189, 'x') + "\\n" + std::string(500, 'y'), std::string(8189, 'x') + "\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Sms("Data=" + c.value + "\r\n").data, c.data) << c.value.substr(0, 20);
}

TEST(MessageFile, FilesOnEitherSideOfTheFixedBufferParseAlike) {
  std::string head = "[SMS]\r\nPhoneNumber=+1555\r\nSender=me\r\nData=";
  for (size_t size : {tarvex::kMessageFileFixedBuffer - 1, tarvex::kMessageFileFixedBuffer,
                      tarvex::kMessageFileFixedBuffer + 1}) {
    std::string tail = "\r\n[ErrorDetail]\r\nRetryCount=4\r\n";
    std::string file = head + std::string(size - head.size() - tail.size(), 'd') + tail;
    ASSERT_EQ(file.size(), size);
    MessageRecord r = ParseMessageFile(file);
    EXPECT_EQ(r.recipient, "+1555");
    EXPECT_EQ(r.sender, "me");
    EXPECT_EQ(r.retryCount, 4) << size;
    EXPECT_EQ(r.data, std::string(size - head.size() - tail.size(), 'd'));
  }
}
}  // namespace
