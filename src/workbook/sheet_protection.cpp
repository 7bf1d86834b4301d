/*
 * Writes and reads a worksheet's sheetProtection element. protect replaces any earlier element
 * with a fresh one and adds a salted, iterated SHA-512 password hash when a password is given. It
 * then turns each option into a 0/1 attribute. isProtected reads only the sheet flag.
 */
#include "workbook/sheet_protection.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtEndian>

#include "workbook/workbook.h"
#include "workbook/worksheet.h"
#include "workbook/xml_util.h"

namespace workbook {

QByteArray protectionHash(const QString& password, const QByteArray& salt, int spinCount) {
    QByteArray utf16le;
    utf16le.reserve(password.size() * 2);
    // Each QChar is one UTF-16 code unit, written low byte then high byte. A character outside the
    // BMP arrives as its two surrogates, so the bytes are plain UTF-16LE.
    for (QChar ch : password) {
        utf16le.append(static_cast<char>(ch.unicode() & 0xFF));
        utf16le.append(static_cast<char>(ch.unicode() >> 8));
    }
    QCryptographicHash hash(QCryptographicHash::Sha512);
    hash.addData(salt);
    hash.addData(utf16le);
    QByteArray h = hash.result();
    // Round i hashes the previous digest followed by i as four little-endian bytes. With spinCount
    // 0 the result is just the first SHA-512 of salt and password.
    for (int i = 0; i < spinCount; ++i) {
        char counter[4];
        qToLittleEndian<quint32>(static_cast<quint32>(i), counter);
        hash.reset();
        hash.addData(h);
        hash.addData(QByteArrayView(counter, 4));
        h = hash.result();
    }
    return h;
}

void Worksheet::protect(const QString& password, const ProtectOptions& o) {
    pugi::xml_node r = root();
    // The old element is removed first so no attribute left by earlier options or an earlier
    // password survives.
    if (pugi::xml_node old = xml::child(r, "sheetProtection")) {
        r.remove_child(old);
    }
    pugi::xml_node p = xml::ensureWorksheetChild(r, "sheetProtection");
    if (!password.isEmpty()) {
        QByteArray salt(16, Qt::Uninitialized);
        // Four 32-bit random words fill exactly the 16 salt bytes.
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
        const QByteArray hash = protectionHash(password, salt, o.spinCount);
        p.append_attribute("algorithmName") = "SHA-512";
        p.append_attribute("hashValue") = hash.toBase64().constData();
        p.append_attribute("saltValue") = salt.toBase64().constData();
        p.append_attribute("spinCount") = o.spinCount;
    }
    // Unlike the allow list below, these three are written as 1 when the option is on.
    p.append_attribute("sheet") = o.contents ? 1 : 0;
    p.append_attribute("objects") = o.drawingObjects ? 1 : 0;
    p.append_attribute("scenarios") = o.scenarios ? 1 : 0;
    // In the file an attribute set to 0 allows the action; the default (1) forbids it.
    const std::pair<const char*, bool> allowed[] = {{"insertColumns", o.allowInsertingColumns},
                                                    {"insertRows", o.allowInsertingRows},
                                                    {"insertHyperlinks", o.allowInsertingHyperlinks},
                                                    {"deleteColumns", o.allowDeletingColumns},
                                                    {"deleteRows", o.allowDeletingRows},
                                                    {"sort", o.allowSorting},
                                                    {"autoFilter", o.allowFiltering},
                                                    {"pivotTables", o.allowUsingPivotTables}};
    for (const auto& [name, allow] : allowed) {
        if (allow) {
            p.append_attribute(name) = 0;
        }
    }
    workbook()->markChanged();
}

bool Worksheet::isProtected() const {
    const pugi::xml_node p = xml::child(root(), "sheetProtection");
    // A missing element, or a missing or false sheet attribute, counts as unprotected. So protect
    // with contents off leaves the sheet unprotected by this test.
    return p && p.attribute("sheet").as_bool();
}

}  // namespace workbook
