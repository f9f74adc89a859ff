#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace orbeko {

// A small, forgiving XML reader for the language files and the firmware update manifest. It loads a
// whole file, converts it to UTF-16, indexes its elements and walks them with a cursor. Malformed
// documents are indexed as far as they go and never rejected; the first fault is kept in Result().
// Reading only. Not safe for use from two threads at once: the cursor is part of the document (see
// SharedXmlDocument for the process-wide one).
class XmlDocument {
 public:
  // Reads and decodes a file: a byte-order mark (UTF-8, UTF-16LE/BE, UTF-32LE/BE) fixes the encoding;
  // otherwise the encoding declared by an XML declaration or an HTML meta element; otherwise UTF-8 when
  // the file starts with "<" or is valid UTF-8, else Windows-1252. False when the file cannot be read:
  // the document is then empty and Result() holds the system's reason.
  bool LoadFile(const std::string& path);
  // Decodes raw file contents exactly as LoadFile does and sets them as the document.
  void LoadBytes(std::string_view bytes);
  // Sets the document text and indexes it; the cursor goes to the top.
  void SetText(std::u16string text);

  // Puts the cursor back at the top: no parent, no current element.
  void Rewind();
  // Finds the next element named `name` (exact, case-sensitive) after the current one on the current
  // level (from the level's first element after Rewind or EnterElement). On failure the cursor stays.
  bool FindElement(std::string_view name);
  // Makes the current element the parent, so that FindElement searches its children.
  bool EnterElement();
  // The character data of the current element, UTF-8: empty when it has child elements; entities
  // replaced, CDATA taken as it stands, comments and processing instructions dropped.
  std::string ElementText() const;
  std::u16string ElementText16() const;

  // The last load: its encoding, size and first fault ("no faults" when there was none).
  const std::string& Result() const { return result_; }
  // The encoding the last load used ("" after SetText or a failed load).
  const std::string& Encoding() const { return encoding_; }
  const std::u16string& Text() const { return text_; }
  std::size_t ElementCount() const { return nodes_.size(); }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  struct Node {
    std::size_t start = 0;         // '<' of the start tag
    std::size_t contentStart = 0;  // just after the start tag
    std::size_t contentEnd = 0;    // '<' of the end tag (contentStart for an empty element)
    std::size_t end = 0;           // just after the end tag
    std::size_t nameStart = 0;
    std::size_t nameLength = 0;
    std::size_t parent = kNone;
    std::size_t firstChild = kNone;
    std::size_t lastChild = kNone;
    std::size_t nextSibling = kNone;
  };

  void BuildIndex();
  void NoteFault(std::string fault);
  std::u16string_view NameOf(const Node& node) const;

  std::u16string text_;
  std::vector<Node> nodes_;
  std::size_t firstTop_ = kNone;  // first element at the top level (the root; further roots follow it)
  std::size_t parent_ = kNone;
  std::size_t current_ = kNone;
  std::string encoding_;
  std::string firstFault_;
  std::string result_;
};

// The one process-wide document: the language file or the firmware update manifest, whichever was
// loaded last. Holding this object keeps other threads out of it, so a load and the lookups that read
// it never interleave with another thread's load. The lock is recursive: LookupText and LoadUiText
// may be called while holding it.
class SharedXmlDocument {
 public:
  SharedXmlDocument();
  XmlDocument& operator*() const { return document(); }
  XmlDocument* operator->() const { return &document(); }

 private:
  static XmlDocument& document();
  std::unique_lock<std::recursive_mutex> lock_;
};

}  // namespace orbeko
