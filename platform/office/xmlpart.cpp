/*
 * Feeds a package part to QXmlStreamReader through a byte filter and counts element depth on top.
 * The parser pulls from Guard, which pulls from the PartReader and scans each chunk before passing
 * it on, so an overlong piece or a declaration never reaches the parser whole. Guard can only cut
 * the data off; after each token readNext() asks it why and throws if a bound was passed. The
 * skipping and text methods rely on m_depth, so they must read through readNext() too.
 */
#include "platform/office/xmlpart.h"

#include "platform/office/sheetcells.h"

#include <cstring>

namespace qz::office::detail {

// Sits between the part and the parser and watches the bytes go by: the
// length of each piece of the document, and any declaration that is no
// comment and no CDATA section.
class XmlPart::Guard : public QIODevice {
public:
    enum class Trouble { None, LongToken, Declaration, Part };

    explicit Guard(std::unique_ptr<PartReader> part) : m_part(std::move(part))
    {
        QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    Trouble trouble() const { return m_trouble; }
    PartReader::State partState() const { return m_part ? m_part->state() : PartReader::State::Damaged; }
    bool isSequential() const override { return true; }
    // Not a count: QIODevice::atEnd() on a sequential device tests this for zero, and the parser
    // asks it when a document breaks off.
    qint64 bytesAvailable() const override { return m_trouble == Trouble::None && !m_ended ? 1 : 0; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_trouble != Trouble::None)
            return -1;
        if (!m_part) {
            m_trouble = Trouble::Part;
            return -1;
        }
        const qint64 n = m_part->read(data, maxSize);
        if (n < 0) {
            m_trouble = Trouble::Part;
            return -1;
        }
        if (n == 0) {
            m_ended = true;
            return 0;
        }
        scan(reinterpret_cast<const unsigned char*>(data), n);
        // The whole chunk is withheld, even the sound bytes before the trouble.
        return m_trouble == Trouble::None ? n : -1;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    enum class State { Text, Open, Bang, Tag, Comment, CData, Instruction };

    // The state lives in fields because a chunk may end anywhere, even inside "-->". m_run is the
    // length of the current piece: in "ab<c>" the text counts 2, then the tag restarts at 1 for
    // its '<' and reaches 3.
    void scan(const unsigned char* p, qint64 n)
    {
        for (qint64 i = 0; i < n; ++i) {
            const unsigned char c = p[i];
            if (m_state == State::Text) {
                // most of a part is text between tags: look for the next '<'
                const void* lt = std::memchr(p + i, '<', size_t(n - i));
                const qint64 upto = lt ? static_cast<const unsigned char*>(lt) - p : n;
                m_run += upto - i;
                if (m_run > kMaxTokenBytes) {
                    m_trouble = Trouble::LongToken;
                    return;
                }
                // Text running on into the next chunk keeps its m_run, so lengths add up across
                // reads.
                if (!lt)
                    return;
                i = upto;
                m_state = State::Open;
                m_run = 1;
                continue;
            }
            if (++m_run > kMaxTokenBytes) {
                m_trouble = Trouble::LongToken;
                return;
            }
            switch (m_state) {
            case State::Text: break;
            case State::Open:
                if (c == '!') {
                    m_state = State::Bang;
                    m_head.clear();
                } else if (c == '?') {
                    m_state = State::Instruction;
                    m_last = 0;
                } else {
                    m_state = State::Tag;
                    m_quote = 0;
                    tag(c);
                }
                break;
            case State::Bang: bang(c); break;
            case State::Tag: tag(c); break;
            case State::Comment:
                if (c == '>' && m_last == '-' && m_beforeLast == '-')
                    toText();
                shift(c);
                break;
            case State::CData:
                if (c == '>' && m_last == ']' && m_beforeLast == ']')
                    toText();
                shift(c);
                break;
            case State::Instruction:
                if (c == '>' && m_last == '?')
                    toText();
                shift(c);
                break;
            }
            if (m_trouble != Trouble::None)
                return;
        }
    }

    // Quotes are tracked because a '>' inside an attribute value does not end the tag: one that
    // closes with b="x>y"> ends at the second '>'.
    void tag(unsigned char c)
    {
        if (m_quote) {
            if (c == m_quote)
                m_quote = 0;
        } else if (c == '"' || c == '\'') {
            m_quote = c;
        } else if (c == '>') {
            toText();
        }
    }

    // After "<!": a comment or a CDATA section; a document type or any
    // other declaration is refused.
    void bang(unsigned char c)
    {
        m_head += char(c);
        static const QByteArray comment = "--", cdata = "[CDATA[";
        if (m_head == comment) {
            m_state = State::Comment;
            // Cleared so that the opening dashes are not taken for closing ones: "<!-->" is still
            // an open comment.
            m_last = m_beforeLast = 0;
        } else if (m_head == cdata) {
            m_state = State::CData;
            m_last = m_beforeLast = 0;
        } else if (!comment.startsWith(m_head) && !cdata.startsWith(m_head)) {
            // m_head is judged as it grows: "[CD" may still become CDATA, but "D" fits neither
            // opening, so a document type stops at its first letter.
            m_trouble = Trouble::Declaration;
        }
    }

    void shift(unsigned char c)
    {
        m_beforeLast = m_last;
        m_last = c;
    }

    void toText()
    {
        m_state = State::Text;
        m_run = 0;
    }

    std::unique_ptr<PartReader> m_part;
    State m_state = State::Text;
    qint64 m_run = 0;
    unsigned char m_quote = 0;
    unsigned char m_last = 0;
    unsigned char m_beforeLast = 0;
    QByteArray m_head;
    Trouble m_trouble = Trouble::None;
    bool m_ended = false;
};

XmlPart::XmlPart(std::unique_ptr<PartReader> part, qint64 unpackedLimit)
    : m_guard(std::make_unique<Guard>(std::move(part))), m_unpackedLimit(unpackedLimit)
{
    // The parser keeps this plain pointer; m_xml is declared after m_guard and so is destroyed
    // before it.
    m_xml.setDevice(m_guard.get());
}

XmlPart::~XmlPart() = default;

void XmlPart::checkGuard()
{
    // The refuse calls throw, so LongToken does not run into the next case. A declaration or a
    // damaged part is left to show through hasError().
    switch (m_guard->trouble()) {
    case Guard::Trouble::LongToken: refuseXmlToken(kMaxTokenBytes);
    case Guard::Trouble::Part:
        if (m_guard->partState() == PartReader::State::OverLimit)
            refuseUnpacked(m_unpackedLimit);
        break;
    case Guard::Trouble::Declaration:
    case Guard::Trouble::None: break;
    }
}

QXmlStreamReader::TokenType XmlPart::readNext()
{
    const QXmlStreamReader::TokenType t = m_xml.readNext();
    checkGuard();
    if (t == QXmlStreamReader::StartElement) {
        if (++m_depth > kMaxDepth)
            refuseXmlDepth(kMaxDepth);
    } else if (t == QXmlStreamReader::EndElement) {
        --m_depth;
    } else if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference) {
        // The guard refuses declarations; a parser that gets this far
        // stops here all the same.
        m_xml.raiseError(QStringLiteral("declaration"));
        return QXmlStreamReader::Invalid;
    }
    return t;
}

void XmlPart::skipElement()
{
    // Call this while m_depth still counts the element just started. At depth 3, children go to 4
    // and back, and the element's own end makes it 2, which stops the loop. Broken XML stops it
    // too, through atEnd().
    const int depth = m_depth;
    while (!atEnd() && m_depth >= depth)
        readNext();
}

bool XmlPart::skipElementFinding(const std::function<bool(const XmlPart&)>& test)
{
    const int depth = m_depth;
    bool found = false;
    // Reading goes on after a hit, so the reader ends up in the same place either way.
    while (!atEnd() && m_depth >= depth)
        if (readNext() == QXmlStreamReader::StartElement && !found)
            found = test(*this);
    return found;
}

QString XmlPart::elementText(int maxChars)
{
    const int depth = m_depth;
    QString out;
    while (!atEnd()) {
        const QXmlStreamReader::TokenType t = readNext();
        if (t == QXmlStreamReader::Characters) {
            // Checked before the text is added: with a limit of 5, "abc" followed by "def" throws
            // at 6.
            if (out.size() + m_xml.text().size() > maxChars)
                refuseCellText(maxChars);
            // most elements hold one piece of text: kept at its size
            if (out.isEmpty())
                out = m_xml.text().toString();
            else
                out += m_xml.text();
        } else if (t == QXmlStreamReader::EndElement && m_depth < depth) {
            break;
        }
    }
    // Also reached when the data broke off; the text is then partial and hasError() is true.
    return out;
}

bool XmlPart::nextStart()
{
    while (!atEnd())
        if (readNext() == QXmlStreamReader::StartElement)
            return true;
    return false;
}

} // namespace qz::office::detail
