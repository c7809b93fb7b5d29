// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "charfile/fileaccess.h"

#include <QList>
#include <QString>

#include <optional>

// A file access on the real file that counts its calls and makes one chosen call fail with the
// system's reason for a failing disk (EIO), as a lost drive or a bad sector would.
class FaultyFileAccess : public quenfar::FileAccess {
public:
    enum class Operation { Open, Identify, IdentifyPath, Size, Read, Write, Truncate, Sync, Close };
    // Refuse does nothing before failing; Torn writes the first half of its bytes, then fails, as a
    // write that stops at a full disk does.
    enum class Style { Refuse, Torn };

    // The text the failing call gives: the system's own for EIO.
    static QString reason();

    // The call-th call (from 1) of that operation fails.
    void failAt(Operation operation, int call, Style style = Style::Refuse);
    // The call-th call (from 1) of any operation fails, all of them counted together.
    void failAtCall(int call);
    // Every call made so far, in order.
    const QList<Operation> &calls() const { return m_calls; }

    bool open(const QString &path, Mode mode) override;
    bool identify(quenfar::FileIdentity &identity) override;
    bool identifyPath(const QString &path, quenfar::FileIdentity &identity) override;
    qint64 size() override;
    bool readAt(qint64 offset, char *data, qint64 length) override;
    bool writeAt(qint64 offset, const char *data, qint64 length) override;
    bool truncate(qint64 length) override;
    bool sync() override;
    // The file is closed either way, as a close that reports a lost write-back still closes it.
    bool close() override;

private:
    bool fails(Operation operation);

    QList<Operation> m_calls;
    std::optional<Operation> m_failing;
    int m_failingCall = 0;
    Style m_style = Style::Refuse;
};
