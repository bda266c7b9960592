/*
 * Checks the bytes of frames sent to a wearable and the readers that take the hex text of received
 * packets apart. Expected frames are written as spaced hex, turned into bytes and compared with
 * what the frame builders return. A frame runs 12 34, a kind byte, the command, then for kind 0B a
 * length and the payload, then a four-byte sum with its low byte first, then 43 21. The clock
 * frame depends on simulated time and zone, so tests set the clock before building it. The packet
 * text tests run without the simulated environment.
 */
#include <string>
#include <vector>

#include "app/core/QDBaseView.h"
#include "app/device/DataSendPeripheral.h"
#include "app/device/DeviceCommand.h"
#include "app/device/ZuvoBLETool.h"
#include "tests/support/TestEnv.h"

using testing_support::EnvTest;
using testing_support::TestEnv;
using Bytes = std::vector<uint8_t>;

namespace {

// Spaces are skipped and the rest is read in pairs, so "12 34" and "1234" give the same two bytes.
// The bound i + 1 < size drops a lone last digit, and std::stoi throws when a pair holds no hex
// number.
Bytes hex(const std::string& spaced) {
  Bytes out;
  for (size_t i = 0; i + 1 < spaced.size();) {
    if (spaced[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<uint8_t>(std::stoi(spaced.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return out;
}

class FrameTest : public EnvTest {
 protected:
  DataSendPeripheral& builder = *DataSendPeripheral::shareInstance();
  void setClock(int64_t secs) { env.clock().set(base::fromSeconds(static_cast<double>(secs))); }
};

TEST_F(FrameTest, WorkedExamplesByteForByte) {
  setClock(0x5f5e1000);  // the zone is UTC, so the local time bytes are 00 10 5E 5F
  // The frames are built while this array is filled, so the clock has to be set first. The sum
  // runs from the kind byte through the payload: the bind frame gives 0B + 13 + 01 + 01 = 20, and
  // the LED night frame 0B + 61 + 02 + 31 + FA = 199, stored as 99 01 00 00. Levels 1 and 3 pack
  // into 31, and level 10 becomes an A under a 7 for mode 0 or an F for mode 1.
  struct Case {
    const char* what;
    Bytes frame;
    const char* expected;
  } cases[] = {
      {"steps request", builder.datarequestFuctionOperationMessageWithCMD(DeviceCommand::ReadSteps),
       "12 34 0A 01 0B 00 00 00 43 21"},
      {"stop", builder.singleByteInstructionMethodWithCMD(DeviceCommand::StopMeasurement),
       "12 34 0A 0F 19 00 00 00 43 21"},
      {"bind accept", builder.dataRequestBindInfoMessage(), "12 34 0B 13 01 01 20 00 00 00 43 21"},
      {"bind accept built by hand",
       DataSendPeripheral::frameWithPayload(DeviceCommand::BindAnswer, {0x01}),
       "12 34 0B 13 01 01 20 00 00 00 43 21"},
      {"clock", builder.dataRequestSynchronizationTimeMessage(),
       "12 34 0B 12 04 00 10 5E 5F EE 00 00 00 43 21"},
      {"unbind", builder.dataRequestUnbindInfoMessage(), "12 34 0A 09 13 00 00 00 43 21"},
      {"LED night", builder.dataRequestLed(1, 1, 3, 10), "12 34 0B 61 02 31 FA 99 01 00 00 43 21"},
      {"LED day", builder.dataRequestLed(0, 1, 3, 10), "12 34 0B 61 02 31 7A 19 01 00 00 43 21"},
      {"calibration 120/80", QDBaseView::CalibrationData({{"Systolic", 120}, {"Diastolic", 80}}),
       "12 34 0B 19 08 78 00 00 00 50 00 00 00 F4 00 00 00 43 21"},
      {"calibration from texts",
       QDBaseView::CalibrationData({{"Systolic", "120"}, {"Diastolic", "80"}}),
       "12 34 0B 19 08 78 00 00 00 50 00 00 00 F4 00 00 00 43 21"},
      {"digest half", QDBaseView::MD5Data("900150983cd24fb0d6963f7d28e17f72", 1),
       "12 34 0B 18 09 01 90 01 50 98 3C D2 4F B0 B3 03 00 00 43 21"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.frame, hex(c.expected)) << c.what;
}

// The fixed part is 2 start bytes, kind, command, length, 4 sum bytes and 2 end bytes, 11 in all.
// A frame without a payload leaves out the length byte too, which gives 10.
TEST_F(FrameTest, EveryFrameIsElevenBytesPlusItsPayload) {
  setClock(0x5f5e1000);
  struct Case {
    uint8_t command;
    size_t payload;
    size_t length;
  } cases[] = {{0x13, 1, 12}, {0x17, 1, 12}, {0x1B, 1, 12}, {0x61, 2, 13},
               {0x11, 4, 15}, {0x12, 4, 15}, {0x15, 4, 15}, {0x16, 4, 15},
               {0x1C, 4, 15}, {0x19, 8, 19}, {0x18, 9, 20}};
  for (const auto& c : cases) {
    Bytes f = DataSendPeripheral::frameWithPayload(c.command, Bytes(c.payload, 0xAB));
    EXPECT_EQ(f.size(), c.length) << int(c.command);
    EXPECT_EQ(f[2], 0x0B);
    EXPECT_EQ(f[4], c.payload);
  }
  for (uint8_t cmd : {0x01, 0x02, 0x03, 0x06, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F})
    EXPECT_EQ(builder.datarequestFuctionOperationMessageWithCMD(cmd).size(), 10u);
  EXPECT_EQ(builder.dataRequestSynchronizationTimeMessage().size(), 15u);
  EXPECT_EQ(builder.dataRequestLed(1, 15, 15, 15).size(), 13u);
  EXPECT_EQ(QDBaseView::MD5Data("", 2).size(), 20u);  // a short digest text pads with zeros
  // A null value still yields the full 8-byte payload: 11 + 8 = 19.
  EXPECT_EQ(QDBaseView::CalibrationData(nullptr).size(), 19u);
}

TEST_F(FrameTest, WideValuesKeepTheirLowBytes) {
  // Each pressure gets four bytes, low byte first, so 0x100000078 loses its ninth hex digit and -1
  // becomes four FF bytes. The payload starts at index 5, right after the length byte.
  auto cal = QDBaseView::CalibrationData({{"Systolic", 0x1'0000'0078LL}, {"Diastolic", -1}});
  EXPECT_EQ(Bytes(cal.begin() + 5, cal.begin() + 13), hex("78 00 00 00 FF FF FF FF"));
  // A level above 15 takes two hex digits and shifts the packing, as the wearable expects of
  // no caller (the screens keep 1 to 10).
  auto led = builder.dataRequestLed(1, 16, 0, 0);
  EXPECT_EQ(Bytes(led.begin() + 5, led.begin() + 7), hex("10 00"));
}

TEST_F(FrameTest, LocalTimeTextAddsTheZoneOffsetAndPadsOddDigits) {
  setClock(0x5f5e1000);
  EXPECT_EQ(builder.changeNowTimeToSecond(), "00105e5f");
  setClock(0x1234567);  // seven digits: a "0" goes in front before the pairs are reversed
  EXPECT_EQ(builder.changeNowTimeToSecond(), "67452301");
  TestEnv::setTimeZone("UTC-8");  // eight hours east of GMT
  // The clock is set back by the same eight hours that the zone adds, so the text equals the first
  // one. POSIX zone texts count west as positive, which is why UTC-8 lies east.
  setClock(0x5f5e1000 - 8 * 3600);
  EXPECT_EQ(builder.changeNowTimeToSecond(), "00105e5f");
}

// The bytes come from fixed places in the text, counted from 0: characters 9 to 12 give 8B 86, 14
// and 15 give D0, 21 and 22 give 2D.
TEST_F(FrameTest, PhoneIdentityComesFromTheVendorIdentifier) {
  EXPECT_EQ(ZuvoBLETool::phoneIdentityPayload("6F9619FF-8B86-D011-B42D-00C04FC964FF"),
            hex("8B 86 D0 2D"));
  // Not a UUID text: the missing characters give zeros, nothing is read past the end.
  EXPECT_EQ(ZuvoBLETool::phoneIdentityPayload("6F9619FF-8B"), hex("8B 00 00 00"));
  EXPECT_EQ(ZuvoBLETool::phoneIdentityPayload(""), hex("00 00 00 00"));
}

TEST(PacketTextTest, BytesToText) {
  EXPECT_EQ(QDBaseView::transformCharateristicValueFromData({0x0A, 0xFF}), "0aff");
  EXPECT_EQ(QDBaseView::transformCharateristicValueFromData({}), "");
}

// Leading spaces and a 0x are skipped, and reading stops at the first character that is no hex
// digit: "12zz" gives 0x12 = 18. The result is 64 bits wide, so eight F digits after zeros stay
// 4294967295 instead of turning into -1.
TEST(PacketTextTest, HexStr) {
  struct Case {
    const char* text;
    int64_t value;
  } cases[] = {{"0aff", 2815},
               {"zz", 0},
               {"", 0},
               {"0B", 11},
               {"  0x1f", 31},
               {"12zz", 18},
               {"0x", 0},
               {"ff ff", 255},
               {"7fffffffffffffff", INT64_MAX},
               {"00000000ffffffff", 0xffffffffLL}};
  for (const auto& c : cases) EXPECT_EQ(QDBaseView::hexStr(c.text), c.value) << c.text;
  EXPECT_EQ(DataSendPeripheral::shareInstance()->hexStr("0aff"), 2815);
}

// Each hex digit becomes four binary digits with its leading zeros kept, so a bit's position in
// the text is fixed.
TEST(PacketTextTest, BinaryDigits) {
  EXPECT_EQ(QDBaseView::getBinaryByhex("0b"), "00001011");
  EXPECT_EQ(QDBaseView::getBinaryByhex("0B"), "00001011");
  EXPECT_EQ(QDBaseView::getBinaryByhex(""), "");
  EXPECT_EQ(QDBaseView::getBinaryByhex("f1"), "11110001");
}

TEST(PacketTextTest, FieldReadersStopAtTheEndOfThePacket) {
  // 12 34 0B 41 06 | time 00 10 5E 5F | 78 50 | sum | 43 21
  std::string bp =
      "12340b4106"
      "00105e5f"
      "7850"
      "c7010000"
      "4321";
  // Offsets count bytes of two characters each: 34 characters make 17 bytes, numbered 0 to 16.
  EXPECT_EQ(QDBaseView::packetByteCount(bp), 17u);
  EXPECT_EQ(QDBaseView::packetByte(bp, 3), 0x41);
  EXPECT_EQ(QDBaseView::packetByte(bp, 9), 0x78);
  EXPECT_EQ(QDBaseView::packetTime(bp, 5), 0x5f5e1000);
  EXPECT_EQ(QDBaseView::packetUnsigned(bp, 9, 2), 0x5078u);
  EXPECT_FALSE(QDBaseView::packetByte(bp, 17));
  // Four bytes from 14 would need byte 17, one past the last, so the read is refused as a whole.
  EXPECT_FALSE(QDBaseView::packetUnsigned(bp, 14, 4));
  // Nine bytes do lie inside this packet; here the width is refused, as nine bytes do not fit a
  // 64-bit number.
  EXPECT_FALSE(QDBaseView::packetUnsigned(bp, 0, 9));

  std::string shortPacket = "12340b41";  // cut after the code
  EXPECT_FALSE(QDBaseView::packetByte(shortPacket, 9));
  EXPECT_FALSE(QDBaseView::packetTime(shortPacket, 5));
  EXPECT_FALSE(QDBaseView::packetByte("123", 1));  // half a byte is no byte

  EXPECT_EQ(QDBaseView::packetTime("ffffffff", 0), -1);  // times are signed
  EXPECT_EQ(QDBaseView::packetDecimalByte("12340b3e09"
                                          "07",
                                          5),
            7);
  EXPECT_FALSE(QDBaseView::packetDecimalByte("1234", 5));
}

}  // namespace
