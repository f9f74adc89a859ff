/*
 * Checks XmlDocument, which decodes bytes or a file using a byte order mark, the zero-byte pattern
 * of the first '<', or a declared charset. It indexes elements as far as faulty markup allows and
 * reports the first fault in Result. Lookups move a cursor: FindElement searches forward among
 * siblings at the current level, EnterElement descends into the current element, and Rewind goes
 * back to the top; LookupText and FindText combine these for a section and key. The Charset tests
 * cover name lookup, iconv conversion to UTF-16 with replacement characters, and UTF-8 validation.
 */
#include "config/XmlDocument.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "config/Charset.h"
#include "config/UiText.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

// Fixture folder taken from the ORBEKO_FIXTURES build definition.
const std::string kXmlFixtures = std::string(ORBEKO_FIXTURES) + "/xml/";

// LookupText gives an empty string for a missing key, so TextOf cannot tell an absent key from
// empty text.
std::string TextOf(const std::string& xml, const std::string& key = "str_ok") {
  XmlDocument doc;
  doc.LoadBytes(xml);
  return LookupText(doc, "config", key);
}

// The same content as UTF-16LE with a mark and as plain UTF-8 decodes to identical text.
TEST(XmlDocumentTest, Utf16LittleEndianWithMarkAndPlainUtf8ReadTheSame) {
  XmlDocument wide, plain;
  ASSERT_TRUE(wide.LoadFile(kXmlFixtures + "utf16le_bom.xml"));
  ASSERT_TRUE(plain.LoadFile(kXmlFixtures + "utf8_plain.xml"));
  EXPECT_EQ(wide.Encoding(), "UTF-16LE");
  EXPECT_EQ(plain.Encoding(), "UTF-8");
  EXPECT_FALSE(wide.Text().empty());
  EXPECT_EQ(wide.Text(), plain.Text());
  EXPECT_EQ(LookupText(wide, "config", "str_ok"), "Apply – 应用 ✓");
}

// Each case names a fixture, the encoding name Encoding must report, and the expected text of
// str_ok.
struct EncodingCase {
  const char* file;
  const char* encoding;
  const char* text;
};

class XmlEncodingTest : public testing::TestWithParam<EncodingCase> {};

TEST_P(XmlEncodingTest, DecodesToTheExpectedText) {
  const auto& c = GetParam();
  XmlDocument doc;
  ASSERT_TRUE(doc.LoadFile(kXmlFixtures + c.file)) << doc.Result();
  EXPECT_EQ(doc.Encoding(), c.encoding);
  EXPECT_EQ(LookupText(doc, "config", "str_ok"), c.text) << doc.Result();
}

// Reported names are the preferred spellings, so a gb2312 file reports GBK. An undeclared 8-bit
// file that starts with '<' is read as UTF-8, and its invalid byte becomes U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Files, XmlEncodingTest,
    testing::Values(EncodingCase{"utf8_bom.xml", "UTF-8", "Apply – 应用 ✓"},
                    EncodingCase{"utf16be_bom.xml", "UTF-16BE", "Apply – 应用 ✓"},
                    // Without a mark the zero bytes of the first '<' show the width.
                    EncodingCase{"utf16le_nomark.xml", "UTF-16LE", "Apply – 应用 ✓"},
                    EncodingCase{"utf32le_bom.xml", "UTF-32LE", "Apply 😀 应用"},
                    EncodingCase{"utf32be_bom.xml", "UTF-32BE", "Apply 😀 应用"},
                    EncodingCase{"windows1251.xml", "windows-1251", "Применить"},
                    EncodingCase{"big5.xml", "Big5", "套用設定"}, EncodingCase{"gb2312.xml", "GBK", "应用设置"},
                    EncodingCase{"meta_charset.xml", "windows-1252", "Réglages €"},
                    EncodingCase{"meta_content_type.xml", "KOI8-R", "Подсветка"},
                    // Unknown names: UTF-8 when the bytes are UTF-8, else the default code page.
                    EncodingCase{"unknown_charset_utf8.xml", "UTF-8", "Réglages"},
                    EncodingCase{"unknown_charset_8bit.xml", "windows-1252", "Réglages €"},
                    // Nothing declared: UTF-8 for a file that starts with '<', else the UTF-8 test.
                    EncodingCase{"undeclared_8bit.xml", "windows-1252", "Réglages €"},
                    EncodingCase{"undeclared_lt_8bit.xml", "UTF-8", "R\uFFFDglages"},
                    EncodingCase{"utf16_declared_utf8.xml", "UTF-8", "Réglages"},
                    EncodingCase{"zero_bytes.xml", "UTF-8", "Apply"}),
    [](const testing::TestParamInfo<EncodingCase>& info) {
      // Test names are cut at the first dot because gtest names may hold only letters, digits and
      // underscores.
      std::string name = info.param.file;
      name = name.substr(0, name.find('.'));
      return name;
    });

// An empty file loads successfully with no text and no elements.
TEST(XmlDocumentTest, EmptyAndMissingFiles) {
  XmlDocument doc;
  EXPECT_TRUE(doc.LoadFile(kXmlFixtures + "empty.xml"));
  EXPECT_TRUE(doc.Text().empty());
  EXPECT_FALSE(doc.FindElement("config"));

  // The failed load that follows clears this earlier content, and Result holds the system's error
  // text.
  doc.LoadBytes("<config><str_ok>A</str_ok></config>");
  EXPECT_FALSE(doc.LoadFile(kXmlFixtures + "no_such_file.xml"));
  EXPECT_EQ(doc.Result(), "No such file or directory");
  EXPECT_TRUE(doc.Text().empty());
  EXPECT_EQ(doc.ElementCount(), 0u);
  EXPECT_FALSE(doc.FindElement("config"));
  EXPECT_EQ(LookupText(doc, "config", "str_ok"), "");
}

struct FaultCase {
  const char* file;
  const char* fault;  // part of the first fault
  const char* key;    // a key looked up afterwards
  // Used with FindText, whose empty optional separates "not found" from empty text.
  const char* text;   // its text, or nullptr when it must not be found
};

class XmlFaultTest : public testing::TestWithParam<FaultCase> {};

// Faults never fail LoadFile: elements indexed before the fault stay searchable.
TEST_P(XmlFaultTest, IndexesAsFarAsItGoes) {
  const auto& c = GetParam();
  XmlDocument doc;
  ASSERT_TRUE(doc.LoadFile(kXmlFixtures + c.file));
  EXPECT_NE(doc.Result().find(c.fault), std::string::npos) << doc.Result();
  const auto text = FindText(doc, "config", c.key);
  if (c.text == nullptr) {
    EXPECT_FALSE(text.has_value()) << *text;
  } else {
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, c.text);
  }
}

// After a second root, the first config is still found. An unclosed comment or processing
// instruction swallows the rest, so str_x is lost. An unclosed element still keeps its text.
INSTANTIATE_TEST_SUITE_P(
    Files, XmlFaultTest,
    testing::Values(FaultCase{"no_root.xml", "no root element", "str_ok", nullptr},
                    FaultCase{"second_root.xml", "second root element <config> on line 2", "str_ok", "A"},
                    FaultCase{"stray_end_tag.xml", "end tag </str_x> without start tag", "str_ok", "A"},
                    FaultCase{"mismatched_end_tag.xml", "element <str_b> ended by </str_a>", "str_ok", "A"},
                    FaultCase{"unclosed_element.xml", "element <str_x> not ended", "str_x", "B"},
                    FaultCase{"unclosed_comment.xml", "comment not closed", "str_x", nullptr},
                    FaultCase{"unclosed_cdata.xml", "CDATA section not closed", "str_ok", "A"},
                    FaultCase{"unclosed_pi.xml", "processing instruction not closed", "str_x", nullptr},
                    FaultCase{"unclosed_doctype.xml", "document type declaration not closed", "str_ok", nullptr},
                    FaultCase{"bad_tag_name.xml", "bad character in tag name on line 2", "str_ok", "1 < 2 <3"},
                    FaultCase{"unclosed_tag.xml", "tag not closed", "str_y", "C"}),
    [](const testing::TestParamInfo<FaultCase>& info) {
      std::string name = info.param.file;
      return name.substr(0, name.find('.'));
    });

TEST(XmlDocumentTest, WellFormedDocumentHasNoFault) {
  XmlDocument doc;
  // Neither the DOCTYPE internal subset nor the '>' inside a quoted attribute ends the markup
  // early.
  doc.LoadBytes("<?xml version=\"1.0\"?>\n<!DOCTYPE config [ <!ELEMENT config ANY> ]>\n<config a=\"x>y\"/>");
  EXPECT_EQ(doc.ElementCount(), 1u);
  EXPECT_NE(doc.Result().find("no faults"), std::string::npos) << doc.Result();
}

TEST(XmlDocumentTest, EntitiesAreReplaced) {
  struct Case {
    const char* data;
    const char* text;
  };
  // Named entities match without case, but the exact spelling wins, so &EACUTE; gives É and
  // &eacute; gives é. References to zero, a surrogate, a value above U+10FFFF, non-digits or a
  // missing ';' stay as written.
  const Case cases[] = {
      {"Tom &amp; Jerry", "Tom & Jerry"},
      {"&#x4E2D;&#X6587;&#20013;", "中文中"},
      {"&#x4e2d;&#xfc;&#xAbC;", "中ü\u0ABC"},  // hexadecimal digits in either case
      {"&lt;b&gt; &quot;x&quot; &apos;y&apos;", "<b> \"x\" 'y'"},
      {"&nbsp;&oslash;&omega;&thetasym;&euro;", "\u00A0øω\u03D1€"},
      {"&AMP; &Eacute;&eacute; &EACUTE;", "& Éé É"},  // case-insensitive; the exact spelling wins
      {"&#x1F600;", "😀"},
      // Not recognised: stays as written.
      {"&unknown; &amp &#0; &#xD800; &#x110000; &#12a; &#; &alefsymxx; &",
       "&unknown; &amp &#0; &#xD800; &#x110000; "
       "&#12a; &#; &alefsymxx; &"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextOf(std::string("<config><str_ok>") + c.data + "</str_ok></config>"), c.text) << c.data;
  }
}

TEST(XmlDocumentTest, CdataCommentsAndProcessingInstructions) {
  // CDATA is kept verbatim, &amp; included, while comments and processing instructions are
  // dropped. Whitespace and line breaks are not trimmed.
  EXPECT_EQ(TextOf("<config><str_ok>a<![CDATA[<b>&amp;]]>c<!-- no -->d<?pi no?>e</str_ok></config>"), "a<b>&amp;cde");
  EXPECT_EQ(TextOf("<config><str_ok>  line one\r\n\tline two  </str_ok></config>"), "  line one\r\n\tline two  ");
  EXPECT_EQ(TextOf("<config><str_ok/></config>"), "");
  EXPECT_EQ(TextOf("<config><str_ok attr='a \"quoted\" > value'>x</str_ok></config>"), "x");
}

// Once an element has child elements, its own mixed text is not reported.
TEST(XmlDocumentTest, ElementWithChildrenHasNoText) {
  XmlDocument doc;
  doc.LoadBytes("<config>text<str_ok>A</str_ok>more</config>");
  ASSERT_TRUE(doc.FindElement("config"));
  EXPECT_EQ(doc.ElementText(), "");
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindElement("str_ok"));
  EXPECT_EQ(doc.ElementText(), "A");
}

TEST(XmlDocumentTest, FailedFindLeavesTheCursor) {
  XmlDocument doc;
  doc.LoadBytes("<config><group><key>inner</key></group><key>outer</key></config>");
  // EnterElement needs a current element, which only a successful find sets.
  EXPECT_FALSE(doc.EnterElement());  // nothing found yet
  ASSERT_TRUE(doc.FindElement("config"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindElement("group"));
  EXPECT_FALSE(doc.FindElement("absent"));
  // The failed search left "group" current, so entering goes into it.
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindElement("key"));
  EXPECT_EQ(doc.ElementText(), "inner");
  // FindElement resumes after the current element, so a second search for the same name on this
  // level fails.
  EXPECT_FALSE(doc.FindElement("key"));  // only one on this level
  EXPECT_EQ(doc.ElementText(), "inner");

  doc.Rewind();
  // Rewind returns to the top level and clears the current element, so the search starts over.
  EXPECT_FALSE(doc.FindElement("key"));  // the top level holds only config
  ASSERT_TRUE(doc.FindElement("config"));
  EXPECT_EQ(doc.ElementText(), "");
}

// Searches compare names with case kept, so K is passed over and the second k is found after the
// first.
TEST(XmlDocumentTest, FindElementWalksSiblingsInOrderAndIsCaseSensitive) {
  XmlDocument doc;
  doc.LoadBytes("<config><k>1</k><K>x</K><k>2</k></config>");
  ASSERT_TRUE(doc.FindElement("config"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindElement("k"));
  EXPECT_EQ(doc.ElementText(), "1");
  ASSERT_TRUE(doc.FindElement("k"));
  EXPECT_EQ(doc.ElementText(), "2");
  EXPECT_FALSE(doc.FindElement("k"));
}

// 200000 nested elements are all counted, and the first unclosed one is reported.
TEST(XmlDocumentTest, DeepNestingIsIndexedWithoutRecursion) {
  std::string xml;
  const int depth = 200000;
  for (int i = 0; i < depth; ++i) xml += "<a>";
  xml += "x";
  XmlDocument doc;
  doc.LoadBytes(xml);
  EXPECT_EQ(doc.ElementCount(), static_cast<std::size_t>(depth));
  EXPECT_NE(doc.Result().find("element <a> not ended"), std::string::npos);
}

// Names are trimmed and compared without case, then mapped to a preferred name and kind. Any name
// starting UTF-32- falls to plain UTF-32.
TEST(CharsetTest, NamesAndAliases) {
  struct Case {
    const char* name;
    CharsetKind kind;
    const char* preferred;
  };
  const Case cases[] = {
      {"utf-8", CharsetKind::kUtf8, "UTF-8"},
      {" UTF8 ", CharsetKind::kUtf8, "UTF-8"},
      {"gb2312", CharsetKind::kIconv, "GBK"},
      {"BIG5", CharsetKind::kIconv, "Big5"},
      {"Windows-1251", CharsetKind::kIconv, "windows-1251"},
      {"latin1", CharsetKind::kIconv, "ISO-8859-1"},
      {"ks_c_5601-1987", CharsetKind::kIconv, "EUC-KR"},
      {"unicode", CharsetKind::kUtf16, "UTF-16"},
      {"UTF-16BE", CharsetKind::kUtf16BE, "UTF-16BE"},
      {"utf-32", CharsetKind::kUtf32, "UTF-32"},
      {"UTF-32le", CharsetKind::kUtf32LE, "UTF-32LE"},
      {"UTF-32-whatever", CharsetKind::kUtf32, "UTF-32"},
  };
  for (const auto& c : cases) {
    const auto charset = LookupCharset(c.name);
    ASSERT_TRUE(charset.has_value()) << c.name;
    EXPECT_EQ(charset->kind, c.kind) << c.name;
    EXPECT_EQ(charset->name, c.preferred) << c.name;
  }
  // Anything outside the table is refused, including names with iconv suffixes or path characters.
  for (const char* unknown : {"", "x-klingon", "UTF-7", "../../etc/passwd", "UTF-8//TRANSLIT"}) {
    EXPECT_FALSE(LookupCharset(unknown).has_value()) << unknown;
  }
}

// Every iconv-kind entry must open a converter to UTF-16LE; POSIX iconv_open signals failure with
// (iconv_t)-1.
TEST(CharsetTest, EveryTableEntryOpensInIconv) {
  for (const auto& charset : AllCharsets()) {
    if (charset.kind != CharsetKind::kIconv) continue;
    const iconv_t cd = iconv_open("UTF-16LE", charset.iconvName);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << charset.iconvName;
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
}

TEST(CharsetTest, InvalidBytesBecomeReplacementCharacters) {
  // Each invalid byte or cut-off sequence becomes one U+FFFD, and an unknown charset gives an
  // empty optional.
  const auto text = ConvertToUtf16("a\xFFz\xA4", "CP950");  // a byte Big5 lacks, then a lead byte cut off
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, u"a\uFFFDz\uFFFD");
  EXPECT_FALSE(ConvertToUtf16("a", "NO-SUCH-CHARSET").has_value());
  EXPECT_TRUE(IsValidUtf8("plain ✓ 😀"));
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));          // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
  EXPECT_FALSE(IsValidUtf8("\xE4\xB8"));          // cut off
}

}  // namespace
}  // namespace orbeko
