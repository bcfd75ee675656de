#pragma once
// An XML part of a zipped workbook, parsed as it is unpacked and within
// bounds: no single piece (a text, a tag with its attributes, a comment) longer
// than kMaxTokenBytes, no element nested deeper than kMaxDepth, and no
// document type declaration, so no entity of the file's own. Every token goes
// through readNext(); skipping an element and reading its text do too.
#include "platform/office/zipreader.h"

#include <QXmlStreamReader>

#include <functional>

#include <memory>

namespace qz::office::detail {

class XmlPart {
public:
    static constexpr qint64 kMaxTokenBytes = 1024 * 1024;
    static constexpr int kMaxDepth = 256;

    // A null part (the package lacks it) reads as damaged.
    XmlPart(std::unique_ptr<PartReader> part, qint64 unpackedLimit);
    ~XmlPart();
    XmlPart(const XmlPart&) = delete;
    XmlPart& operator=(const XmlPart&) = delete;

    // The next token. Throws LimitExceeded when the part goes past a bound.
    QXmlStreamReader::TokenType readNext();
    bool atEnd() const { return m_xml.atEnd(); }
    // Not well-formed, or its data ended early: damaged.
    bool hasError() const { return m_xml.hasError(); }

    bool isStart() const { return m_xml.isStartElement(); }
    bool isEnd() const { return m_xml.isEndElement(); }
    QStringView name() const { return m_xml.name(); }
    QStringView namespaceUri() const { return m_xml.namespaceUri(); }
    QXmlStreamAttributes attributes() const { return m_xml.attributes(); }
    QStringView text() const { return m_xml.text(); }

    // Reads on to the end of the element just started.
    void skipElement();
    // The same, telling whether any element inside passed the test (called
    // on each start of an element).
    bool skipElementFinding(const std::function<bool(const XmlPart&)>& test);
    // The text of the element just started, its child elements' included;
    // leaves the reader on its end. Throws LimitExceeded (refuseCellText)
    // past maxChars.
    QString elementText(int maxChars);
    // The next start of an element at any depth; false at the end.
    bool nextStart();

private:
    class Guard;
    void checkGuard();

    std::unique_ptr<Guard> m_guard;
    qint64 m_unpackedLimit;
    QXmlStreamReader m_xml;
    int m_depth = 0;
};

} // namespace qz::office::detail
