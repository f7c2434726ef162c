/*
 * Answers an application's TWAIN-style calls with a SANE scanner, one singleton acting as both
 * source manager and source. Entry passes each call to Control or Image; m_managerOpen, m_handle,
 * m_enabled and m_reader record how far the sequence of opening, enabling and scanning has come.
 * The dialog's Scan button starts a reader thread for one page and raises MSG_XFERREADY. Strip
 * then takes rows from the reader's buffer, counted in m_rowsDelivered, and EndTransfer goes on to
 * a feeder's next sheet or stops. Without SANE compiled in, no source is ever listed.
 */
#include "Platform/Scanner/PLSC_SaneManager_p.h"

#include <QComboBox>
#include <QDebug>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#if CVN_HAVE_SANE
#include <sane/sane.h>
#include <sane/saneopts.h>
#endif

bool PLSC_HasSane()
{
    // Used as a value here and not just in #if, so every build has to define CVN_HAVE_SANE as 0 or
    // 1.
    return CVN_HAVE_SANE;
}

#if CVN_HAVE_SANE

// Reads one page on its own thread, as a scanner's process would: start,
// parameters, then the data into a bounded buffer that the strips drain.
class PLSC_PageReader
{
public:
    // Reading begins at once, on a thread that holds `this`, so the reader can be neither copied
    // nor moved. The handle has to stay open for as long as the reader lives.
    explicit PLSC_PageReader(SANE_Handle handle)
        : m_handle(handle)
        , m_thread([this] { Run(); })
    {}
    ~PLSC_PageReader()
    {
        // Cancel has to come before the join: the thread may be waiting for space in a full
        // buffer, and with nobody taking rows only m_cancel gets it out. The join is needed for a
        // finished page too, since destroying a joinable std::thread ends the program.
        Cancel();
        m_thread.join();
    }
    PLSC_PageReader(const PLSC_PageReader&) = delete;
    PLSC_PageReader& operator=(const PLSC_PageReader&) = delete;

    // Waits for sane_start and the parameters.
    SANE_Status Started(SANE_Parameters& parameters)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // m_started stays set, so later calls for the same page return at once with the same
        // answer. After a failed sane_start the parameters are all zero.
        m_changed.wait(lock, [this] { return m_started; });
        parameters = m_parameters;
        return m_startStatus;
    }

    // Takes whole rows of bytesPerRow, at most maxRows, waiting for them or
    // for the end; returns the rows taken; `ended` and `status` say whether
    // the page is read through and how it ended.
    std::size_t TakeRows(unsigned char* target, std::size_t bytesPerRow, std::size_t maxRows, bool& ended,
                         SANE_Status& status)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Waits for the full request and not just for one row, so strips come out short only at
        // the end of the page. With 100 bytes a row, 10 rows asked for and 250 bytes left at the
        // end, it takes 2 rows, leaves 50 bytes behind and sets `ended`.
        m_changed.wait(lock, [&] { return m_done || m_data.size() >= bytesPerRow * maxRows; });
        const std::size_t rows = std::min(maxRows, m_data.size() / bytesPerRow);
        const std::size_t bytes = rows * bytesPerRow;
        std::copy(m_data.begin(), m_data.begin() + std::ptrdiff_t(bytes), target);
        m_data.erase(m_data.begin(), m_data.begin() + std::ptrdiff_t(bytes));
        // Can be true together with the last rows, so the caller has to look at the rows as well
        // as at `status`. While a whole row is left it stays false, even if the thread is done.
        ended = m_done && m_data.size() < bytesPerRow;
        status = m_endStatus;
        // Space has been made, so a Run held up at kBufferLimit can go on.
        m_changed.notify_all();
        return rows;
    }

    // Waits for the end of the page: the rows are all taken, the end of the
    // data has still to be read (a feeder's next sheet starts after it).
    void Finish()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // With the rows taken, the buffer no longer holds Run back, so it gets to the sane_read
        // that reports the end.
        m_changed.wait(lock, [this] { return m_done; });
    }

    // Stops the page. The rest of it is read and thrown away first, for a
    // little while: a backend cancels its reading thread at any point, even
    // inside malloc, which can leave the allocator locked for good. Only a
    // page that does not end soon is cancelled under the read.
    void Cancel()
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // A finished page gets no sane_cancel from here, which EndTransfer relies on when it
            // moves on to the next sheet of a feeder.
            if (m_done)
                return;
            m_cancel = true;
            m_changed.notify_all();
            // The mutex is free during this wait; Run needs it to see m_cancel and to set m_done.
            if (m_changed.wait_for(lock, std::chrono::seconds(1), [this] { return m_done; }))
                return;
        }
        // Called after the lock's scope, as Run has to take the mutex once its interrupted read
        // returns.
        sane_cancel(m_handle);
    }

private:
    // Compared before a read, so one more chunk can still be added on top: the buffer stays below
    // 4 MiB plus 64 KiB.
    static constexpr std::size_t kBufferLimit = 4u << 20;

    // The body of the reading thread. SANE is called without the mutex, so that TakeRows can empty
    // the buffer during a slow sane_read; the mutex is held just to hand over results. Each way
    // out has to set m_done, because TakeRows, Finish and Cancel wait for it.
    void Run()
    {
        SANE_Status status = sane_start(m_handle);
        SANE_Parameters parameters{};
        if (status == SANE_STATUS_GOOD)
            status = sane_get_parameters(m_handle, &parameters);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_started = true;
            m_startStatus = status;
            m_parameters = parameters;
            // A failed start is also the end of the page: the loop is skipped and nobody waits for
            // rows.
            m_done = status != SANE_STATUS_GOOD;
            m_endStatus = status;
        }
        m_changed.notify_all();
        std::vector<SANE_Byte> chunk(64 * 1024);
        while (status == SANE_STATUS_GOOD) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                // m_cancel belongs in this condition, or a full buffer that nobody empties would
                // hold the thread for good.
                m_changed.wait(lock, [this] { return m_cancel || m_data.size() < kBufferLimit; });
                if (m_cancel) {
                    // Unlocked, because Cancel needs the mutex back to return from its timed wait
                    // and call sane_cancel.
                    lock.unlock();
                    Drain();
                    status = SANE_STATUS_CANCELLED;
                    break;
                }
            }
            SANE_Int length = 0;
            status = sane_read(m_handle, chunk.data(), SANE_Int(chunk.size()), &length);
            // The last bytes and the end flag change under one lock, so TakeRows cannot see the
            // end without the data that came before it.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (length > 0)
                m_data.insert(m_data.end(), chunk.begin(), chunk.begin() + length);
            if (status != SANE_STATUS_GOOD) {
                m_done = true;
                m_endStatus = status;
            }
            m_changed.notify_all();
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
        // Only a cancelled page still has SANE_STATUS_GOOD here; a page that ended by itself keeps
        // the status of its last read.
        if (m_endStatus == SANE_STATUS_GOOD)
            m_endStatus = status;
        m_changed.notify_all();
    }

    // Reads the cancelled page to its end (or until sane_cancel cuts it).
    void Drain()
    {
        std::vector<SANE_Byte> chunk(64 * 1024);
        SANE_Int length = 0;
        while (sane_read(m_handle, chunk.data(), SANE_Int(chunk.size()), &length) == SANE_STATUS_GOOD) {
        }
    }

    SANE_Handle m_handle;
    std::mutex m_mutex;
    // Serves for the start, new data, free space, cancelling and the end. The thread and a caller
    // may wait on it for different reasons, hence notify_all throughout.
    std::condition_variable m_changed;
    bool m_started = false;
    bool m_done = false;
    bool m_cancel = false;
    SANE_Status m_startStatus = SANE_STATUS_GOOD;
    SANE_Status m_endStatus = SANE_STATUS_GOOD;
    SANE_Parameters m_parameters{};
    std::vector<SANE_Byte> m_data;
    // Has to stay the last member: members are built in the order of declaration, and the thread
    // uses the mutex, the flags and the buffer as soon as it exists.
    std::thread m_thread;
};

namespace {

// Option 0 holds the number of options, itself included, so the search runs from 1 to count - 1.
// An option that is inactive or cannot be set counts as missing, and `index` is written only when
// one is found. Callers search again for each use, since setting one option can change the
// descriptors of others.
const SANE_Option_Descriptor* FindOption(SANE_Handle handle, const char* name, SANE_Int& index)
{
    SANE_Int count = 0;
    if (sane_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return nullptr;
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, i);
        if (d && d->name && std::strcmp(d->name, name) == 0 && SANE_OPTION_IS_ACTIVE(d->cap) &&
            SANE_OPTION_IS_SETTABLE(d->cap)) {
            index = i;
            return d;
        }
    }
    return nullptr;
}

// A word is an integer or a fixed-point number with 16 fraction bits, and only the option's type
// tells which: 65536 means 1.0 for SANE_TYPE_FIXED and 65536 for an integer.
double NumberOf(const SANE_Option_Descriptor* d, SANE_Word word)
{
    return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : double(word);
}

// The inverse of NumberOf. A fixed-point 25.5 becomes 1671168 (25.5 * 65536); integers are rounded
// to the nearest, so 2.6 becomes 3 and -2.6 becomes -3.
SANE_Word WordOf(const SANE_Option_Descriptor* d, double value)
{
    return d->type == SANE_TYPE_FIXED ? SANE_FIX(value) : SANE_Word(value + (value < 0 ? -0.5 : 0.5));
}

} // namespace

// The source's own dialog: the device's mode, depth, resolution, paper
// source and scan area, "Scan" and "Close".
class PLSC_SourceDialog : public QDialog
{
public:
    PLSC_SourceDialog(SANE_Handle handle, const QString& title)
        : m_handle(handle)
    {
        setObjectName(QStringLiteral("PLSC_SourceDialog"));
        setWindowTitle(title);
        setWindowModality(Qt::ApplicationModal);
        auto* form = new QFormLayout;
        // The order of these calls is the order of the rows and also the order in which Apply
        // writes. An option the device does not offer gets no row.
        AddChoice(form, SANE_NAME_SCAN_MODE, tr("Mode"));
        AddChoice(form, SANE_NAME_BIT_DEPTH, tr("Depth"));
        AddNumber(form, SANE_NAME_SCAN_RESOLUTION, tr("Resolution"));
        AddChoice(form, SANE_NAME_SCAN_SOURCE, tr("Source"));
        AddNumber(form, SANE_NAME_SCAN_TL_X, tr("Left"));
        AddNumber(form, SANE_NAME_SCAN_TL_Y, tr("Top"));
        AddNumber(form, SANE_NAME_SCAN_BR_X, tr("Right"));
        AddNumber(form, SANE_NAME_SCAN_BR_Y, tr("Bottom"));
        auto* scan = new QPushButton(tr("Scan"));
        scan->setObjectName(QStringLiteral("scan"));
        scan->setDefault(true);
        auto* close = new QPushButton(tr("Close"));
        close->setObjectName(QStringLiteral("close"));
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(close);
        buttons->addWidget(scan);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addLayout(buttons);
        // Apply goes first, because Scan starts a reader that calls sane_start with whatever
        // settings the device has by then.
        connect(scan, &QPushButton::clicked, this, [this] {
            Apply();
            PLSC_SaneManager::Instance().Scan();
        });
        connect(close, &QPushButton::clicked, this, [this] { reject(); });
        // The Close button, Escape and the window's own close button all end in reject(), so this
        // one signal covers them.
        connect(this, &QDialog::rejected, this, [] { PLSC_SaneManager::Instance().CloseRequest(); });
    }

private:
    // Writes the shown values into the device, in the order shown: a mode
    // may change the depths offered.
    void Apply()
    {
        for (QWidget* w : m_order) {
            SANE_Int index = 0;
            // The widget's object name is the SANE name of its option. The option is looked up
            // anew because an earlier write in this loop may have switched it off or changed its
            // descriptor.
            const SANE_Option_Descriptor* d = FindOption(m_handle, w->objectName().toUtf8().constData(), index);
            if (!d)
                continue;
            if (auto* box = qobject_cast<QComboBox*>(w)) {
                if (d->type == SANE_TYPE_STRING) {
                    QByteArray value = box->currentText().toUtf8();
                    // The buffer needs the option's full size however short the text is, since a
                    // backend may write the value it settled on back into it.
                    value.resize(std::max<int>(value.size() + 1, d->size));
                    sane_control_option(m_handle, index, SANE_ACTION_SET_VALUE, value.data(), nullptr);
                } else {
                    SANE_Word word = WordOf(d, box->currentText().toDouble());
                    sane_control_option(m_handle, index, SANE_ACTION_SET_VALUE, &word, nullptr);
                }
            } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(w)) {
                SANE_Word word = WordOf(d, spin->value());
                sane_control_option(m_handle, index, SANE_ACTION_SET_VALUE, &word, nullptr);
            }
        }
    }

    // Offers the values of a string list or a word list and selects the one now set in the device;
    // an option with any other constraint gets no row.
    void AddChoice(QFormLayout* form, const char* name, const QString& label)
    {
        SANE_Int index = 0;
        const SANE_Option_Descriptor* d = FindOption(m_handle, name, index);
        if (!d)
            return;
        auto* box = new QComboBox;
        box->setObjectName(QString::fromLatin1(name));
        if (d->type == SANE_TYPE_STRING && d->constraint_type == SANE_CONSTRAINT_STRING_LIST) {
            for (const SANE_String_Const* s = d->constraint.string_list; s && *s; ++s)
                box->addItem(QString::fromUtf8(*s));
            QByteArray value(std::max<int>(d->size, 1), '\0');
            if (sane_control_option(m_handle, index, SANE_ACTION_GET_VALUE, value.data(), nullptr) ==
                SANE_STATUS_GOOD)
                box->setCurrentText(QString::fromUtf8(value.constData()));
        } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->size == sizeof(SANE_Word)) {
            const SANE_Word* list = d->constraint.word_list;
            // The first word is the length of the list: {3, 100, 200, 300} gives the items 100,
            // 200 and 300.
            for (SANE_Int i = 1; list && i <= list[0]; ++i)
                box->addItem(QString::number(NumberOf(d, list[i])));
            SANE_Word word = 0;
            if (sane_control_option(m_handle, index, SANE_ACTION_GET_VALUE, &word, nullptr) == SANE_STATUS_GOOD)
                box->setCurrentText(QString::number(NumberOf(d, word)));
        } else {
            // The box has no parent yet, so nothing else would delete it.
            delete box;
            return;
        }
        form->addRow(label, box);
        m_order.push_back(box);
    }

    void AddNumber(QFormLayout* form, const char* name, const QString& label)
    {
        SANE_Int index = 0;
        const SANE_Option_Descriptor* d = FindOption(m_handle, name, index);
        // Only an option of a single word is taken; an array has a larger size and would not fit
        // the one word read below.
        if (!d || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size != sizeof(SANE_Word))
            return;
        auto* spin = new QDoubleSpinBox;
        spin->setObjectName(QString::fromLatin1(name));
        // A fixed-point value is shown with one decimal, and Apply writes back what is shown:
        // 215.94 becomes 215.9.
        spin->setDecimals(d->type == SANE_TYPE_FIXED ? 1 : 0);
        if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
            spin->setRange(NumberOf(d, d->constraint.range->min), NumberOf(d, d->constraint.range->max));
        } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list[0] > 0) {
            // The limits are the first and the last entry, so {3, 75, 150, 300} gives a range from
            // 75 to 300.
            const SANE_Word* list = d->constraint.word_list;
            spin->setRange(NumberOf(d, list[1]), NumberOf(d, list[list[0]]));
        } else {
            // With no constraint to go by, a wide range keeps the spin box's default maximum of
            // 99.99 from cutting the value.
            spin->setRange(0, 1e6);
        }
        if (d->unit == SANE_UNIT_MM)
            spin->setSuffix(tr(" mm"));
        else if (d->unit == SANE_UNIT_DPI)
            spin->setSuffix(tr(" dpi"));
        SANE_Word word = 0;
        // Read after the range is set, because setValue clamps to the range in force.
        if (sane_control_option(m_handle, index, SANE_ACTION_GET_VALUE, &word, nullptr) == SANE_STATUS_GOOD)
            spin->setValue(NumberOf(d, word));
        form->addRow(label, spin);
        m_order.push_back(spin);
    }

    SANE_Handle m_handle;
    // In the order of the rows. The pointers do not own the widgets; these become children of the
    // dialog through its layout.
    std::vector<QWidget*> m_order;
};

#else

// Neither class is created in this build, but both have to be complete types: the manager still
// resets m_reader, and Disable still calls hide() and deleteLater() on the dialog.
class PLSC_PageReader
{};
class PLSC_SourceDialog : public QDialog
{};

#endif

PLSC_SaneManager& PLSC_SaneManager::Instance()
{
    static PLSC_SaneManager manager;
    return manager;
}

PLSC_SaneManager::PLSC_SaneManager() = default;

PLSC_SaneManager::~PLSC_SaneManager()
{
    // The application is gone by now: leave the dialog to it.
    (void)m_dialog.release();
    // Destroying the reader cancels a page under way and joins its thread.
    m_reader.reset();
}

// Keeps the condition for a later status request, so that a method can record it and fail in one
// return statement.
TW_UINT16 PLSC_SaneManager::Fail(TW_UINT16 condition)
{
    m_condition = condition;
    return TWRC_FAILURE;
}

// The condition of a failure lasts until the next call: a status request returns it and clears it,
// and any other call clears it before doing its work. The application therefore has to ask
// straight after the failure.
TW_UINT16 PLSC_SaneManager::Entry(TW_IDENTITY*, TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dataType,
                                  TW_UINT16 message, TW_MEMREF data)
{
    if (group == DG_CONTROL && dataType == DAT_STATUS && message == MSG_GET) {
        if (data)
            *static_cast<TW_STATUS*>(data) = TW_STATUS{m_condition, 0};
        m_condition = TWCC_SUCCESS;
        return TWRC_SUCCESS;
    }
    m_condition = TWCC_SUCCESS;
    if (group == DG_CONTROL)
        return Control(destination, dataType, message, data);
    if (group == DG_IMAGE)
        return Image(dataType, message, data);
    return Fail(TWCC_BADPROTOCOL);
}

// A case that ends in `break` did not accept the message and falls to TWCC_BADPROTOCOL at the end;
// most calls made in the wrong state return TWCC_SEQERROR instead.
TW_UINT16 PLSC_SaneManager::Control(TW_IDENTITY* destination, TW_UINT16 dataType, TW_UINT16 message, TW_MEMREF data)
{
    switch (dataType) {
    case DAT_PARENT:
        if (message == MSG_OPENDSM)
            return OpenManager();
        if (message == MSG_CLOSEDSM)
            return CloseManager();
        break;
    case DAT_CALLBACK:
        if (message == MSG_REGISTER_CALLBACK && data) {
            // Raise uses this copy, so the caller's structure need not outlive the call.
            m_callback = *static_cast<TW_CALLBACK*>(data);
            return TWRC_SUCCESS;
        }
        break;
    case DAT_IDENTITY: {
        if (!m_managerOpen)
            return Fail(TWCC_SEQERROR);
        auto* identity = static_cast<TW_IDENTITY*>(data);
        if (!identity)
            return Fail(TWCC_BADPROTOCOL);
        switch (message) {
        case MSG_GETFIRST:
            // Looks for devices afresh, then falls into MSG_GETNEXT to hand out the first one.
            // m_next remembers where the enumeration goes on.
            ListSources();
            m_next = 0;
            [[fallthrough]];
        case MSG_GETNEXT:
            if (m_next >= m_sources.size())
                return TWRC_ENDOFLIST;
            *identity = m_sources[m_next++].identity;
            return TWRC_SUCCESS;
        case MSG_GETDEFAULT:
            // The default is the first source; a list from an earlier call is used again if it has
            // entries.
            if (m_sources.empty())
                ListSources();
            if (m_sources.empty())
                return Fail(TWCC_NODS);
            *identity = m_sources.front().identity;
            return TWRC_SUCCESS;
        case MSG_OPENDS:
            return OpenSource(identity);
        case MSG_CLOSEDS:
            return CloseSource();
        default:
            break;
        }
        break;
    }
    case DAT_USERINTERFACE:
        if (!m_handle)
            return Fail(TWCC_SEQERROR);
        if (message == MSG_ENABLEDS)
            return Enable(static_cast<const TW_USERINTERFACE*>(data));
        if (message == MSG_DISABLEDS) {
            if (!m_enabled)
                return Fail(TWCC_SEQERROR);
            Disable();
            return TWRC_SUCCESS;
        }
        break;
    case DAT_SETUPMEMXFER:
        if (message == MSG_GET && data && m_enabled) {
            // Whole rows of the page under way when it is known; else 64 KiB.
            TW_UINT32 preferred = 64 * 1024;
#if CVN_HAVE_SANE
            SANE_Parameters p{};
            // Started waits for sane_start, so this call can block just after Scan. The size is as
            // many whole rows as fit into 64 KiB, but at least one: 2550 bytes a row give 25 rows
            // or 63750 bytes, and a row of 100000 bytes gives 100000.
            if (m_reader && m_reader->Started(p) == SANE_STATUS_GOOD && p.bytes_per_line > 0)
                preferred = TW_UINT32(p.bytes_per_line) * std::max<TW_UINT32>(1, preferred / TW_UINT32(p.bytes_per_line));
#endif
            *static_cast<TW_SETUPMEMXFER*>(data) = TW_SETUPMEMXFER{preferred, preferred, preferred};
            return TWRC_SUCCESS;
        }
        return Fail(TWCC_SEQERROR);
    case DAT_PENDINGXFERS:
        if (message == MSG_ENDXFER || message == MSG_RESET)
            return EndTransfer(static_cast<TW_PENDINGXFERS*>(data), message == MSG_RESET);
        break;
    default:
        break;
    }
    (void)destination;
    return Fail(TWCC_BADPROTOCOL);
}

TW_UINT16 PLSC_SaneManager::Image(TW_UINT16 dataType, TW_UINT16 message, TW_MEMREF data)
{
    // A reader exists only while a page is under way, so this check is what lets ImageInfo and
    // Strip use m_reader without one of their own.
    if (message != MSG_GET || !data || !m_reader)
        return Fail(TWCC_SEQERROR);
    if (dataType == DAT_IMAGEINFO)
        return ImageInfo(static_cast<TW_IMAGEINFO*>(data));
    if (dataType == DAT_IMAGEMEMXFER)
        return Strip(static_cast<TW_IMAGEMEMXFER*>(data));
    return Fail(TWCC_BADPROTOCOL);
}

TW_UINT16 PLSC_SaneManager::OpenManager()
{
    if (m_managerOpen)
        return Fail(TWCC_SEQERROR);
#if CVN_HAVE_SANE
    SANE_Int version = 0;
    if (sane_init(&version, nullptr) != SANE_STATUS_GOOD)
        return Fail(TWCC_BUMMER);
#endif
    // Set only after sane_init has worked, so CloseManager does not call sane_exit without it.
    m_managerOpen = true;
    return TWRC_SUCCESS;
}

TW_UINT16 PLSC_SaneManager::CloseManager()
{
    if (!m_managerOpen)
        return Fail(TWCC_SEQERROR);
    // sane_exit makes open handles invalid, so the source is closed, and its reading thread
    // joined, before that.
    if (m_handle)
        CloseSource();
    m_sources.clear();
#if CVN_HAVE_SANE
    sane_exit();
#endif
    m_managerOpen = false;
    return TWRC_SUCCESS;
}

void PLSC_SaneManager::ListSources()
{
    // Cleared first, so a failed listing leaves an empty list and not an outdated one.
    m_sources.clear();
#if CVN_HAVE_SANE
    const SANE_Device** devices = nullptr;
    // Local devices only: a listing must not wait on the network.
    if (sane_get_devices(&devices, SANE_TRUE) != SANE_STATUS_GOOD || !devices)
        return;
    // The array ends at a null pointer. It belongs to SANE and is valid only until the next
    // listing or sane_exit.
    for (const SANE_Device** d = devices; *d; ++d) {
        Source source{};
        source.device = (*d)->name ? (*d)->name : "";
        // A device keeps its Id over repeated listings, even if it was away in between, so an Id
        // that the application got earlier still means the same device.
        auto found = m_ids.find(source.device);
        if (found == m_ids.end())
            found = m_ids.emplace(source.device, m_nextId++).first;
        TW_IDENTITY& id = source.identity;
        id.Id = found->second;
        id.Version.MajorNum = 1;
        id.Version.Language = TWLG_ENGLISH;
        id.Version.Country = TWCY_USA;
        PLSC_CopyCStringToPascal("SANE", id.Version.Info);
        id.ProtocolMajor = 1;
        id.ProtocolMinor = 9;
        id.SupportedGroups = DG_CONTROL_AND_IMAGE;
        PLSC_CopyCStringToPascal((*d)->vendor, id.Manufacturer);
        PLSC_CopyCStringToPascal((*d)->model, id.ProductFamily);
        PLSC_CopyCStringToPascal(source.device.c_str(), id.ProductName);
        m_sources.push_back(source);
    }
#endif
}

TW_UINT16 PLSC_SaneManager::OpenSource(TW_IDENTITY* identity)
{
    // One source at a time: there is a single handle, reader and dialog.
    if (m_handle)
        return Fail(TWCC_MAXCONNECTIONS);
    if (m_sources.empty())
        ListSources();
    const Source* chosen = nullptr;
    // Id 0 asks for the first source; any other Id has to match a listed one.
    for (const Source& s : m_sources)
        if (identity->Id == 0 ? &s == &m_sources.front() : s.identity.Id == identity->Id)
            chosen = &s;
    if (!chosen)
        return Fail(TWCC_NODS);
#if CVN_HAVE_SANE
    SANE_Handle handle = nullptr;
    const SANE_Status status = sane_open(chosen->device.c_str(), &handle);
    if (status != SANE_STATUS_GOOD || !handle) {
        qDebug() << "sane_open" << chosen->device.c_str() << sane_strstatus(status);
        return Fail(TWCC_OPERATIONERROR);
    }
    m_handle = handle;
    // The caller gets the full identity back, as it may have passed in no more than Id 0.
    m_open = chosen->identity;
    *identity = m_open;
    return TWRC_SUCCESS;
#else
    return Fail(TWCC_NODS);
#endif
}

TW_UINT16 PLSC_SaneManager::CloseSource()
{
    if (!m_handle)
        return Fail(TWCC_SEQERROR);
    // Disable joins the reading thread, which would otherwise go on using the handle after
    // sane_close.
    if (m_enabled)
        Disable();
#if CVN_HAVE_SANE
    sane_close(m_handle);
#endif
    m_handle = nullptr;
    m_open = TW_IDENTITY{};
    return TWRC_SUCCESS;
}

TW_UINT16 PLSC_SaneManager::Enable(const TW_USERINTERFACE* ui)
{
    if (m_enabled)
        return Fail(TWCC_SEQERROR);
#if CVN_HAVE_SANE
    // Scan and CloseRequest do nothing until this is set. A null `ui` counts as a wish for the
    // dialog.
    m_enabled = true;
    // Only the source's own dialog starts a scan here: without it there is
    // nothing to press Scan.
    if (ui && !ui->ShowUI)
        return TWRC_SUCCESS;
    char name[40] = {};
    // ProductName is a Pascal string: its first byte is the length and the text starts at the
    // second. The zeros in `name` end the copy.
    std::memcpy(name, m_open.ProductName + 1, m_open.ProductName[0]);
    m_dialog = std::make_unique<PLSC_SourceDialog>(m_handle, QString::fromUtf8(name));
    // Shown from the event loop, after the caller has made its own windows
    // modal, so that this window stays the one that takes input.
    QPointer<QDialog> dialog = m_dialog.get();
    // The dialog is also the timer's context, so if it is destroyed before the event loop gets
    // here, nothing is called.
    QTimer::singleShot(0, dialog, [dialog] {
        dialog->show();
        if (PLSC_DialogScript script = PLSC_DialogScriptForTests())
            script(dialog);
    });
    return TWRC_SUCCESS;
#else
    (void)ui;
    return Fail(TWCC_NODS);
#endif
}

// Works at any stage: with no page under way StopReading returns at once, and a source enabled
// without its dialog has none to hide.
void PLSC_SaneManager::Disable()
{
    StopReading();
    if (m_dialog) {
        // May run inside the dialog's own signal: delete it later.
        m_dialog->hide();
        m_dialog.release()->deleteLater();
    }
    m_enabled = false;
}

void PLSC_SaneManager::StopReading()
{
    if (!m_reader)
        return;
    // Joins the thread first, so that the sane_cancel below does not meet a read in progress. That
    // call is needed even for a page read to its end, as it ends the scan for the device.
    m_reader.reset();
#if CVN_HAVE_SANE
    sane_cancel(m_handle);
#endif
}

void PLSC_SaneManager::Scan()
{
    // A second press while a page is under way is ignored; another reader would call sane_start on
    // a busy handle.
    if (!m_enabled || m_reader)
        return;
#if CVN_HAVE_SANE
    m_rowsDelivered = 0;
    m_reader = std::make_unique<PLSC_PageReader>(m_handle);
#endif
    // Raised after the reader is made, because the callback may ask for the image at once and
    // Image refuses without a reader. Whether sane_start works is not known yet; ImageInfo reports
    // a failure.
    Raise(MSG_XFERREADY);
}

void PLSC_SaneManager::CloseRequest()
{
    // Only passes the wish on: the source stays enabled until the application disables or closes
    // it.
    if (m_enabled)
        Raise(MSG_CLOSEDSREQ);
}

void PLSC_SaneManager::Raise(TW_UINT16 message)
{
    // The open source is named as the sender. With no callback registered the message is dropped.
    if (m_callback.CallBackProc)
        m_callback.CallBackProc(&m_open, nullptr, DG_CONTROL, 0, message, m_callback.RefCon);
}

// Backends choose their own names for paper sources, so a feeder is recognised by a word in the
// name: "ADF Duplex" and "Automatic Document Feeder" match, "Flatbed" does not. If the option is
// missing or cannot be read, the answer is no and EndTransfer stops after one page.
bool PLSC_SaneManager::SourceIsFeeder() const
{
#if CVN_HAVE_SANE
    SANE_Int index = 0;
    const SANE_Option_Descriptor* d = FindOption(m_handle, SANE_NAME_SCAN_SOURCE, index);
    if (!d || d->type != SANE_TYPE_STRING)
        return false;
    QByteArray value(std::max<int>(d->size, 1), '\0');
    if (sane_control_option(m_handle, index, SANE_ACTION_GET_VALUE, value.data(), nullptr) != SANE_STATUS_GOOD)
        return false;
    const QString source = QString::fromUtf8(value.constData());
    return source.contains(QLatin1String("ADF"), Qt::CaseInsensitive) ||
           source.contains(QLatin1String("Feeder"), Qt::CaseInsensitive);
#else
    return false;
#endif
}

TW_UINT16 PLSC_SaneManager::EndTransfer(TW_PENDINGXFERS* pending, bool reset)
{
    if (!m_reader)
        return Fail(TWCC_SEQERROR);
    TW_UINT16 count = 0;
#if CVN_HAVE_SANE
    SANE_Parameters read{};
    // A page of 3300 lines is complete once 3300 rows are delivered; at 3299 it is given up and
    // the run ends. A page of unknown length never counts as complete.
    const bool complete =
        m_reader->Started(read) == SANE_STATUS_GOOD && read.lines > 0 && m_rowsDelivered >= read.lines;
    if (reset || !complete || !SourceIsFeeder()) {
        StopReading();
    } else {
        // The next sheet starts now; an empty feeder ends the run.
        m_reader->Finish();
        // Not StopReading: the page is done, so the destructor sends no sane_cancel, which could
        // end the feeder's run.
        m_reader.reset();
        m_rowsDelivered = 0;
        m_reader = std::make_unique<PLSC_PageReader>(m_handle);
        SANE_Parameters p{};
        // Waiting for the start shows whether there is another sheet. How many follow is unknown,
        // hence TWON_DONTCARE16; a count of 0 tells the application that the run is over.
        if (m_reader->Started(p) == SANE_STATUS_GOOD)
            count = TWON_DONTCARE16;
        else
            StopReading();
    }
#else
    (void)reset;
#endif
    if (pending)
        *pending = TW_PENDINGXFERS{count, 0};
    return TWRC_SUCCESS;
}

TW_UINT16 PLSC_SaneManager::ImageInfo(TW_IMAGEINFO* info)
{
#if CVN_HAVE_SANE
    SANE_Parameters p{};
    // Scan announced the page before it had started, so a failed start, an empty feeder for one,
    // is reported here.
    const SANE_Status status = m_reader->Started(p);
    if (status != SANE_STATUS_GOOD) {
        qDebug() << "sane_start" << sane_strstatus(status);
        return Fail(status == SANE_STATUS_NO_DOCS ? TWCC_OPERATIONERROR : TWCC_BUMMER);
    }
    *info = TW_IMAGEINFO{};
    SANE_Int index = 0;
    double dpi = 0;
    if (const SANE_Option_Descriptor* d = FindOption(m_handle, SANE_NAME_SCAN_RESOLUTION, index)) {
        SANE_Word word = 0;
        if (sane_control_option(m_handle, index, SANE_ACTION_GET_VALUE, &word, nullptr) == SANE_STATUS_GOOD)
            dpi = NumberOf(d, word);
    }
    // Whole part and fraction in 65536ths: 72.5 dpi gives 72 and 32768. Without a resolution
    // option both are 0.
    info->XResolution = info->YResolution = TW_FIX32{TW_INT16(dpi), TW_UINT16((dpi - int(dpi)) * 65536)};
    info->ImageWidth = p.pixels_per_line;
    info->ImageLength = p.lines;
    // Single-pass grey and colour only; three-pass frames and an unknown
    // length are left as a layout nobody takes.
    const bool singlePass = p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB;
    if (singlePass && p.lines > 0 && p.last_frame) {
        // Colour of depth 8 gives 3 samples, 24 bits a pixel and type 2; grey of depth 8 gives 1
        // sample, 8 bits and type 1; grey of depth 1 gives 1 bit and type 0.
        const int samples = p.format == SANE_FRAME_RGB ? 3 : 1;
        info->SamplesPerPixel = TW_INT16(samples);
        for (int i = 0; i < samples; ++i)
            info->BitsPerSample[i] = TW_INT16(p.depth);
        info->BitsPerPixel = TW_INT16(samples * p.depth);
        info->PixelType = p.format == SANE_FRAME_RGB ? 2 : (p.depth == 1 ? 0 : 1);
    }
    return TWRC_SUCCESS;
#else
    (void)info;
    return Fail(TWCC_SEQERROR);
#endif
}

TW_UINT16 PLSC_SaneManager::Strip(TW_IMAGEMEMXFER* transfer)
{
#if CVN_HAVE_SANE
    SANE_Parameters p{};
    if (m_reader->Started(p) != SANE_STATUS_GOOD || p.bytes_per_line <= 0)
        return Fail(TWCC_SEQERROR);
    const std::size_t bytesPerRow = std::size_t(p.bytes_per_line);
    // Only whole rows are delivered: 64000 bytes hold 25 rows of 2550. A null buffer counts as no
    // room.
    const std::size_t room = transfer->Memory.TheMem ? transfer->Memory.Length / bytesPerRow : 0;
    if (room == 0)
        return Fail(TWCC_LOWMEMORY);
    // Keeps the request within the page: with 3290 of 3300 lines delivered, room for 25 rows
    // becomes 10. TakeRows waits for all it is asked for, so a larger request would make it wait
    // for the end of the data.
    const std::size_t wanted = p.lines > 0 ? std::min<std::size_t>(room, std::size_t(p.lines - m_rowsDelivered)) : room;
    bool ended = false;
    SANE_Status status = SANE_STATUS_GOOD;
    auto* target = static_cast<unsigned char*>(transfer->Memory.TheMem);
    // With no rows left, nothing is read and the call ends in TWRC_XFERDONE below.
    const std::size_t rows = wanted ? m_reader->TakeRows(target, bytesPerRow, wanted, ended, status) : 0;
    if (p.depth == 1) {
        // SANE's line art sets a bit for black; ours sets it for white.
        for (std::size_t i = 0; i < rows * bytesPerRow; ++i)
            target[i] = static_cast<unsigned char>(~target[i]);
    }
    transfer->Compression = 0;
    transfer->BytesPerRow = TW_UINT32(bytesPerRow);
    transfer->Columns = TW_UINT32(p.pixels_per_line);
    transfer->Rows = TW_UINT32(rows);
    transfer->XOffset = 0;
    // The position of this strip's first row on the page, so it is set before the count goes up.
    transfer->YOffset = TW_UINT32(m_rowsDelivered);
    transfer->BytesWritten = TW_UINT32(rows * bytesPerRow);
    m_rowsDelivered += (long long)rows;
    // Where the length is known the count alone decides, without waiting for SANE_STATUS_EOF;
    // EndTransfer lets Finish wait for that.
    if (p.lines > 0 && m_rowsDelivered >= p.lines)
        return TWRC_XFERDONE;
    if (ended) {
        if (status == SANE_STATUS_EOF && rows > 0)
            return TWRC_XFERDONE;
        qDebug() << "sane_read" << sane_strstatus(status);
        // TWRC_CANCEL is a return code of its own and not a failure, so m_condition stays
        // TWCC_SUCCESS.
        return status == SANE_STATUS_CANCELLED ? TW_UINT16(TWRC_CANCEL) : Fail(TWCC_OPERATIONERROR);
    }
    return TWRC_SUCCESS;
#else
    (void)transfer;
    return Fail(TWCC_SEQERROR);
#endif
}
