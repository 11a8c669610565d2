/*
 * Keeps a table's rows as a cache of fixed runs of kRunRows rows, read from a RowSource on demand,
 * together with a current position, an edit buffer and a filter that the source applies. Every
 * read goes through run(), which evicts the least recently used run and learns the row count for
 * free from a short run. Otherwise the count comes from the source, either at once or, for views,
 * from a count made on another thread whose arrival emits counted(). Navigation, locate and
 * editing all end in setCurrent(). Each change to the rows or their number drops the affected runs
 * and tells views through notifyLayout() or notifyRow(), which hold back while controls are
 * disabled; subclasses supply openSource() and the storage methods, whose defaults refuse writing.
 */
#include "data/Dataset.h"
#include "data/TableStore.h"
#include "data/AppError.h"
#include "data/BackgroundReading.h"
#include "data/SqlValue.h"
#include <QMetaMethod>
#include <QTimer>
#include <algorithm>

Dataset::Dataset(Connection* connection, const QString& name, QObject* parent) : QObject(parent), m_conn(connection) {
    setObjectName(name);
}

// Shared between the dataset and the background reading, so the job, its cancel flag and the count
// it writes outlive whichever side lets go first; count stays -1 until the job has run.
struct Dataset::CountTask {
    std::unique_ptr<CountApart> job;
    ReadingCancel cancel;
    qint64 count = -1;
};

// Any count still running apart is cancelled and forgotten before the dataset goes.
Dataset::~Dataset() { stopCountApart(); }

// ---- Reading -------------------------------------------------------------------

void Dataset::dropRuns(int fromPosition) {
    // Runs are dropped whole: for position 300, run 1 (rows 256 to 511) and every later run go,
    // while run 0 stays. The count is forgotten too, since what follows the position may have
    // changed.
    const int firstRun = std::max(fromPosition, 0) / kRunRows;
    for (auto it = m_runs.begin(); it != m_runs.end();) {
        if (it->first >= firstRun) it = m_runs.erase(it);
        else ++it;
    }
    m_count = -1;
    stopCountApart();
}

const RowPage& Dataset::run(int position) const {
    const int number = position / kRunRows;
    auto it = m_runs.find(number);
    if (it == m_runs.end()) {
        // Fewer runs are kept for wider rows: 262144 values over 256-row runs gives 64 runs for up
        // to 16 fields and 12 runs for 81 fields, and never fewer than 8 however wide.
        const int kept = std::clamp(kKeptValues / (kRunRows * std::max(1, int(m_fields.size()))), kFewestKeptRuns, kKeptRuns);
        if (int(m_runs.size()) >= kept) {
            // The least recently used run goes, never the current row's.
            const int keep = m_cur >= 0 ? m_cur / kRunRows : -1;
            auto oldest = m_runs.end();
            for (auto r = m_runs.begin(); r != m_runs.end(); ++r)
                if (r->first != keep && (oldest == m_runs.end() || r->second.lastUse < oldest->second.lastUse)) oldest = r;
            if (oldest != m_runs.end()) m_runs.erase(oldest);
        }
        Run fresh{RowPage(int(m_fields.size())), 0};
        m_source->fetch(number * kRunRows, kRunRows, fresh.rows);
        ++m_runsRead;
        // Each fetch restarts this single-shot timer, so the source is released only after
        // kIdleReleaseMs pass with no run read; the timer is created on the first fetch and
        // parented to the dataset.
        if (!m_idleRelease) {
            m_idleRelease = new QTimer(const_cast<Dataset*>(this));
            m_idleRelease->setSingleShot(true);
            connect(m_idleRelease, &QTimer::timeout, this, [this] {
                if (m_source) m_source->release();
            });
        }
        m_idleRelease->start(kIdleReleaseMs);
        // A short run is the last one: the number of rows is known for free. An empty one
        // read past the end says only that the rows end before it.
        if (fresh.rows.rowCount() < kRunRows && (fresh.rows.rowCount() > 0 || number == 0)) {
            // E.g. run 3 returning 100 rows gives 3*256+100 = 868 rows; run 0 returning none gives
            // 0.
            m_count = number * kRunRows + fresh.rows.rowCount();
            announceCount();
        }
        it = m_runs.emplace(number, std::move(fresh)).first;
    }
    // Every access, cached or fresh, stamps the run with the next clock value, which the eviction
    // above compares.
    it->second.lastUse = ++m_useClock;
    return it->second.rows;
}

bool Dataset::hasRow(int position) const {
    if (!active() || position < 0) return false;
    // Once the count is known no run is read; otherwise the run holding the position is read, and
    // the position is a row when its offset falls within that run.
    if (m_count >= 0) return position < m_count;
    return position % kRunRows < run(position).rowCount();
}

int Dataset::availableRows(int wanted) const {
    if (!active() || wanted <= 0) return 0;
    if (m_count >= 0) return std::min(wanted, m_count);
    // Reading the run holding the last wanted row either finds it or, being short, sets the count;
    // an empty run past the end sets none, and recordCount() then asks the source.
    if (hasRow(wanted - 1)) return wanted;
    return recordCount();   // the short run read just now told it
}

int Dataset::recordCount() const {
    if (!active()) return 0;
    if (m_count < 0) {
        // The source counts only when no short run has told the number; a view shown fewer rows is
        // then told through announceCount().
        m_count = m_source->count();
        announceCount();
    }
    return m_count;
}

int Dataset::rowsForView() const {
    if (!active()) return 0;
    if (m_count >= 0) return m_count;
    // A first run shorter than a run holds every row.
    if (!hasRow(kRunRows - 1) || m_count >= 0) return recordCount();
    if (!m_countTask) {
        // A source that offers no count apart is counted here, on the window's thread.
        std::unique_ptr<CountApart> job = m_source->countApart();
        if (!job) return recordCount();
        startCountApart(std::move(job));
    }
    m_viewWaits = true;
    // The view is shown the furthest row known so far, the source's own figure or the end of a
    // kept run: runs 0 and 2 kept in full give 768.
    int known = m_source->rowsKnown();
    for (const auto& [number, r] : m_runs) known = std::max(known, number * kRunRows + r.rows.rowCount());
    return known;
}

void Dataset::startCountApart(std::unique_ptr<CountApart> job) const {
    auto task = std::make_shared<CountTask>();
    task->job = std::move(job);
    m_countTask = task;
    auto* self = const_cast<Dataset*>(this);
    // Once the window's thread is free again: what asked for the view's rows may well ask
    // for the count itself just after (a status line), and the count made apart is then
    // not needed.
    QMetaObject::invokeMethod(self, [self, task] {
        // A count stopped or replaced before this ran is never started.
        if (self->m_countTask != task) return;
        BackgroundReading::start(
            self, [task] { task->count = task->job->run(task->cancel); },
            [self, task](const QString& failure, bool cancelled) { self->countArrived(task, failure, cancelled); });
    }, Qt::QueuedConnection);
}

void Dataset::stopCountApart() const {
    m_viewWaits = false;
    if (!m_countTask) return;
    // The job is only asked to stop; should its end still be reported, countArrived() ignores it
    // because m_countTask no longer matches.
    m_countTask->cancel.cancel();
    m_countTask.reset();
}

void Dataset::countArrived(const std::shared_ptr<CountTask>& task, const QString& failure, bool cancelled) {
    if (m_countTask != task) return;   // stopped since: the rows it counted are gone
    m_countTask.reset();
    // A count that failed leaves the view its rows; the last row asked for counts them.
    if (cancelled || !failure.isEmpty() || !active() || m_count >= 0 || !m_source->takeCount(*task->job, task->count)) return;
    try {
        m_count = m_source->count();
    } catch (const AppError&) {
        m_count = -1;
        return;
    }
    announceCount();
}

void Dataset::announceCount() const {
    // Only a view shown fewer rows (rowsForView set m_viewWaits) is told; a count learnt otherwise
    // emits nothing. Any count still running apart is stopped, since the count is now known.
    if (!m_viewWaits) return;
    const int rows = m_count;
    stopCountApart();
    Q_EMIT counted(rows);
}

int Dataset::current() const {
    // The first row is settled on first look: row 0 when the source has one, else no current row
    // with both eof and bof set.
    if (m_startPending) {
        m_startPending = false;
        m_cur = hasRow(0) ? 0 : -1;
        m_eof = m_bof = m_cur < 0;
    }
    return m_cur;
}

bool Dataset::eof() const {
    current();
    return m_eof;
}

bool Dataset::bof() const {
    current();
    return m_bof;
}

QVariant Dataset::visibleValue(int row, int column) const {
    if (column < 0 || column >= m_fields.size() || !hasRow(row)) return QVariant();
    // While editing, the current row shows the edit buffer rather than the values read; a row
    // being inserted is not shown.
    if (row == current() && m_state == State::Edit) return m_buffer[size_t(column)];
    return run(row).value(row % kRunRows, column);
}

Row Dataset::visibleRow(int row) const {
    if (!hasRow(row)) return Row(static_cast<size_t>(m_fields.size()));
    return run(row).row(row % kRunRows);
}

QVariant Dataset::currentValue(int column) const {
    const int cur = current();
    if (cur < 0 || column < 0 || column >= m_fields.size()) return QVariant();
    return run(cur).value(cur % kRunRows, column);
}

int Dataset::keyColumn() const {
    // With several fields marked as key, the last one is used.
    int key = -1;
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].isKey) key = i;
    return key;
}

QVariant Dataset::keyOf(int position) const {
    const int key = keyColumn();
    return key >= 0 && hasRow(position) ? run(position).value(position % kRunRows, key) : QVariant();
}

// ---- Opening -------------------------------------------------------------------

void Dataset::applyFilterToSource() {
    stopCountApart();
    // An empty or switched-off filter passes nullptr. The kept runs and the count belong to the
    // old filter, so they go.
    m_source->setFilter(m_filtered && !m_filterExpr.isEmpty() ? &m_filterExpr : nullptr);
    m_runs.clear();
    m_count = -1;
}

void Dataset::open() {
    if (active()) return;
    replaceSource(openSource());   // throws: the dataset stays closed
}

void Dataset::replaceSource(std::unique_ptr<RowSource> source) { takeSource(std::move(source), true); }

void Dataset::adoptReadSource(std::unique_ptr<RowSource> source) { takeSource(std::move(source), false); }

void Dataset::takeSource(std::unique_ptr<RowSource> source, bool filterIt) {
    // A pending edit or insert is discarded, not written.
    if (m_state != State::Browse && m_state != State::Inactive) cancel();
    stopCountApart();
    m_fields = source->fields();
    m_source = std::move(source);
    m_runs.clear();
    m_count = -1;
    m_state = State::Browse;
    std::exception_ptr unreadable;
    if (filterIt && m_filtered) {
        try {
            // Parsed against the new source's fields, whose indexes may differ from the last
            // source's.
            m_filterExpr = FilterExpression::parse(m_filterText, [this](const QString& n) { return fieldIndex(n); });
        } catch (...) {
            m_filtered = false;   // an unreadable filter never hides every row
            m_filterExpr = FilterExpression();
            // The error is kept and rethrown only after the dataset is open and views are told, so
            // the caller learns of it while the rows stay readable, unfiltered.
            unreadable = std::current_exception();
        }
    }
    // A source adopted as read (filterIt false) keeps its rows, and no filter is set on it.
    if (filterIt) applyFilterToSource();
    // Nobody may be looking yet: the first row is then read when somebody does.
    m_cur = 0;
    m_startPending = true;
    // With a listener on currentRowChanged, row 0 is read and announced now; without one,
    // current() reads it when first asked.
    if (isSignalConnected(QMetaMethod::fromSignal(&Dataset::currentRowChanged))) setCurrent(0);
    notifyLayout();
    if (unreadable) std::rethrow_exception(unreadable);
}

void Dataset::close() {
    if (!active()) return;
    stopCountApart();
    m_state = State::Inactive;
    m_buffer.clear();
    m_source.reset();
    m_runs.clear();
    m_count = -1;
    m_cur = -1;
    m_startPending = false;
    m_eof = m_bof = true;
    notifyLayout();
    if (!controlsDisabled()) Q_EMIT currentRowChanged(-1);
}

void Dataset::refresh() {
    if (!active()) { open(); return; }
    if (m_state != State::Browse) cancel();
    // Remember the current row by its key (or position) and come back to it.
    const int oldPos = current();
    const QVariant key = keyOf(oldPos);
    // The new source is opened before anything changes, so a failing open throws with the old rows
    // and position intact.
    std::unique_ptr<RowSource> source = openSource();
    stopCountApart();
    m_fields = source->fields();
    m_source = std::move(source);
    applyFilterToSource();
    const int keyCol = keyColumn();
    // The old key is looked up in the new rows; when it is gone or there is no key, the old
    // position is kept, which setCurrent clamps to the last row.
    int pos = keyCol >= 0 && key.isValid() ? m_source->positionOfKey(keyCol, key) : -1;
    if (pos < 0) pos = std::max(oldPos, 0);
    setCurrent(pos);
    notifyLayout();
}

// ---- Navigation ----------------------------------------------------------------

void Dataset::setCurrent(int position) {
    m_startPending = false;
    // Out-of-range positions are clamped: below 0 to 0, past the end to the last row, and to -1
    // with eof and bof set when there are no rows.
    if (position < 0) position = 0;
    if (!hasRow(position)) position = recordCount() - 1;
    m_cur = position;
    m_eof = m_bof = m_cur < 0;
    // While controls are disabled views are not told; enableControls() announces the current row
    // then.
    if (!controlsDisabled()) Q_EMIT currentRowChanged(m_cur);
}

void Dataset::first() {
    if (!active()) return;
    if (m_state != State::Browse) post();
    setCurrent(0);
}

void Dataset::last() {
    if (!active()) return;
    if (m_state != State::Browse) post();
    setCurrent(recordCount() - 1);
}

void Dataset::next() {
    if (!active()) return;
    if (m_state != State::Browse) post();
    const int cur = current();
    // At the last row the position stays and eof is set; any move clears bof.
    if (hasRow(cur + 1)) setCurrent(cur + 1);
    else m_eof = true;
    m_bof = false;
}

void Dataset::prior() {
    if (!active()) return;
    if (m_state != State::Browse) post();
    const int cur = current();
    if (cur > 0) setCurrent(cur - 1);
    else m_bof = true;
    m_eof = false;
}

void Dataset::setRecNo(int recNo) {
    // recNo is 1-based: setRecNo(1) goes to position 0.
    if (!active() || isEmpty()) return;
    if (m_state != State::Browse) post();
    setCurrent(recNo - 1);
}

bool Dataset::locate(const QString& fieldNames, const QVariant& values, int options) {
    if (!active()) return false;
    const QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // One field name takes values as it stands; several names, separated by ';', take a list of
    // exactly as many values, else AppError: "a;b" needs a two-item list.
    QVariantList wanted = names.size() == 1 ? QVariantList{values} : values.toList();
    if (wanted.size() != names.size()) throw AppError(QStringLiteral("Locate : nombre de valeurs incorrect"));
    std::vector<int> cols;
    for (const QString& n : names) {
        int c = fieldIndex(n.trimmed());
        if (c < 0) throw AppError(QStringLiteral("Champ inconnu : %1").arg(n.trimmed()));
        cols.push_back(c);
    }
    const Qt::CaseSensitivity cs = (options & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    auto equal = [&](const QVariant& have, const QVariant& want) {
        // Null or invalid values match only each other.
        const bool hn = have.isNull() || !have.isValid(), wn = want.isNull() || !want.isValid();
        if (hn || wn) return hn && wn;
        // A numeric cell compares as a double with a numeric value, or with any value when
        // PartialKey is off: 42 matches "42", and a text that is not a number matches nothing.
        // Other pairs compare as text, by prefix under PartialKey, with the case the options give.
        if (SqlValue::isNumeric(have) && (SqlValue::isNumeric(want) || !(options & PartialKey))) {
            bool ok = false;
            double w = want.toDouble(&ok);
            return ok && have.toDouble() == w;
        }
        const QString h = have.toString(), w = want.toString();
        return (options & PartialKey) ? h.startsWith(w, cs) : h.compare(w, cs) == 0;
    };
    auto matches = [&](const RowPage& page, int r) {
        for (size_t k = 0; k < cols.size(); ++k)
            if (!equal(page.value(r, cols[k]), wanted[qsizetype(k)])) return false;
        return true;
    };
    // A pending edit is written before searching, so the search sees it, and a failing write
    // throws before the position moves.
    if (m_state != State::Browse) post();
    int found = -1;
    // A whole number looked for in a whole-number key: the key's order finds it at once.
    const int key = keyColumn();
    const FieldType keyType = key >= 0 ? m_fields[key].type : FieldType::Unknown;
    // E.g. 12 or 12.0 sought in an Integer or AutoInc key goes straight to positionOfKey; 12.5 is
    // left to the search with matches.
    if (cols.size() == 1 && cols[0] == key && (keyType == FieldType::Integer || keyType == FieldType::AutoInc) &&
        SqlValue::isNumeric(wanted[0]) && wanted[0].toDouble() == double(wanted[0].toLongLong())) {
        found = m_source->positionOfKey(key, QVariant(qlonglong(wanted[0].toLongLong())));
    } else {
        found = m_source->find(0, matches);
    }
    if (found < 0) return false;
    setCurrent(found);
    return true;
}

// ---- Fields --------------------------------------------------------------------

int Dataset::fieldIndex(const QString& name) const {
    // Names match case-insensitively; the first field with the name wins.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Field Dataset::fieldByName(const QString& name) {
    int i = fieldIndex(name);
    if (i < 0) throw AppError(QStringLiteral("%1 : champ '%2' introuvable").arg(this->name(), name));
    return Field(this, i);
}

QVariant Dataset::fieldValue(int column) const {
    // In Edit and Insert the buffer holds the field's value, not the row as stored.
    if (m_state == State::Edit || m_state == State::Insert) return m_buffer[size_t(column)];
    return currentValue(column);
}

void Dataset::setFieldValue(int column, const QVariant& v) {
    if (m_state != State::Edit && m_state != State::Insert)
        throw AppError(QStringLiteral("%1 : l'ensemble de données n'est pas en mode édition ou insertion").arg(name()));
    const FieldDef& f = m_fields[column];
    m_buffer[size_t(column)] = toStoredValue(f.type, f.name, v);
}

// ---- Editing -------------------------------------------------------------------

void Dataset::edit() {
    if (!active()) throw AppError(QStringLiteral("%1 : l'ensemble de données est fermé").arg(name()));
    if (m_state == State::Edit || m_state == State::Insert) return;
    if (!canModify()) throw AppError(QStringLiteral("%1 : l'ensemble de données est en lecture seule").arg(name()));
    if (current() < 0) throw AppError(QStringLiteral("%1 : aucun enregistrement courant").arg(name()));
    // The buffer starts as a copy of the current row; current() has settled m_cur just above.
    m_buffer = visibleRow(m_cur);
    m_state = State::Edit;
}

void Dataset::append() {
    if (!active()) throw AppError(QStringLiteral("%1 : l'ensemble de données est fermé").arg(name()));
    // A pending edit or insert is posted first; if that write fails, its exception leaves the
    // dataset as it was.
    if (m_state == State::Edit || m_state == State::Insert) post();
    if (!canModify()) throw AppError(QStringLiteral("%1 : l'ensemble de données est en lecture seule").arg(name()));
    current();
    // A new row starts with one invalid value per field.
    m_buffer.assign(size_t(m_fields.size()), QVariant());
    m_state = State::Insert;
}

void Dataset::post() {
    const int key = keyColumn();
    const bool filtering = m_filtered && !m_filterExpr.isEmpty();
    auto passes = [this, filtering](const Row& r) {
        return !filtering || m_filterExpr.matches([&r](int c) -> const QVariant& { return r[size_t(c)]; });
    };
    if (m_state == State::Insert) {
        Row stored = insertRow(m_buffer);   // throws: state and buffer stay for the caller to cancel
        m_state = State::Browse;
        m_buffer.clear();
        int pos = -1;
        // When the source can put the stored row after its rows, the runs already read stay;
        // otherwise the source is invalidated and every run dropped.
        if (m_source->appendInserted(stored)) {
            // Shown after the other rows, as long as the rows are not read again.
            m_count = -1;
            // The count is forgotten and asked again, so the source's count after appending is the
            // one used.
            const int total = recordCount();
            if (passes(stored)) {
                // A row passing the filter becomes the last one: only the run holding it is
                // dropped, and the count, which dropRuns forgets, is restored. A row the filter
                // hides leaves the position where it was.
                pos = total - 1;
                dropRuns(pos);
                m_count = total;
            }
        } else {
            m_source->invalidate();
            dropRuns();
            // The stored row is found again by its key; without a key the position stays.
            if (key >= 0) pos = m_source->positionOfKey(key, stored[size_t(key)]);
        }
        notifyLayout();
        setCurrent(pos >= 0 ? pos : current());
    } else if (m_state == State::Edit) {
        const int cur = current();
        // before is the row as read; a StaleRowError carries the row as it is stored now.
        const Row before = visibleRow(cur);
        Row stored;
        try {
            stored = updateRow(before, m_buffer);
        } catch (const StaleRowError& e) {
            // The row as it now is replaces the one read; the edit stays for the caller to cancel.
            if (key >= 0) m_source->replaceAppended(key, before[size_t(key)], &e.current());
            auto it = m_runs.find(cur / kRunRows);
            if (it != m_runs.end()) it->second.rows.replaceRow(cur % kRunRows, e.current());
            notifyRow(cur);
            throw;
        }
        m_state = State::Browse;
        m_buffer.clear();
        // The stored row, with what storage filled in, replaces the one read in the source's
        // appended rows and in the kept run, without reading again.
        if (key >= 0) m_source->replaceAppended(key, before[size_t(key)], &stored);
        auto it = m_runs.find(cur / kRunRows);
        if (it != m_runs.end()) it->second.rows.replaceRow(cur % kRunRows, stored);
        // The row may leave or enter the filter.
        if (filtering) {
            // The rows are read again and the edited row followed by its key; when the filter now
            // hides it, the old position is kept, clamped.
            m_source->invalidate();
            dropRuns();
            int pos = key >= 0 ? m_source->positionOfKey(key, stored[size_t(key)]) : -1;
            notifyLayout();
            setCurrent(pos >= 0 ? pos : cur);
        } else {
            notifyRow(cur);
        }
    }
}

void Dataset::cancel() {
    if (m_state != State::Edit && m_state != State::Insert) return;
    m_state = State::Browse;
    m_buffer.clear();
    // The current row is redrawn, since during Edit it showed the buffer.
    if (current() >= 0) notifyRow(m_cur);
}

void Dataset::deleteRecord() {
    if (!active()) throw AppError(QStringLiteral("%1 : l'ensemble de données est fermé").arg(name()));
    // Deleting a row being inserted only drops it; an edit is dropped before the row is deleted.
    if (m_state == State::Insert) { cancel(); return; }
    if (m_state == State::Edit) cancel();
    const int cur = current();
    if (cur < 0) throw AppError(QStringLiteral("%1 : aucun enregistrement à supprimer").arg(name()));
    if (!canModify()) throw AppError(QStringLiteral("%1 : l'ensemble de données est en lecture seule").arg(name()));
    const Row row = visibleRow(cur);
    // Counted before deleting, while the source still matches the rows read.
    const int count = recordCount();
    deleteRow(row);
    const int key = keyColumn();
    // replaceAppended with nullptr asks the source to take the row out of the rows it holds; when
    // it cannot, or there is no key, everything is read again.
    if (key < 0 || !m_source->replaceAppended(key, row[size_t(key)], nullptr)) {
        // Read again, the rows are those of a new moment: other programs may have removed
        // or added rows anywhere, so nothing read earlier (rows, their number) stands for them.
        m_source->invalidate();
        dropRuns();
    } else {
        // The rows after it move up by one; those before it stay as read.
        dropRuns(cur);
        // E.g. 1000 rows, deleting position 300: run 0 stays, later runs are dropped and the count
        // becomes 999.
        m_count = count - 1;
    }
    notifyLayout();
    // The next row takes the deleted one's place; deleting the last row moves to the new last.
    setCurrent(cur);
}

// ---- Filter --------------------------------------------------------------------

void Dataset::setFilter(const QString& text) {
    // The same text returns early, except when filtered with an empty expression from a text that
    // is not blank: a text set while closed was never parsed, so it is parsed now.
    if (m_filterText == text && (!m_filtered || !m_filterExpr.isEmpty() || text.trimmed().isEmpty())) return;
    if (m_filtered && active()) {
        // Parsed before anything changes, so an unreadable text throws and leaves the old filter
        // in force.
        FilterExpression e = FilterExpression::parse(text, [this](const QString& n) { return fieldIndex(n); });
        m_filterText = text;
        m_filterExpr = std::move(e);
        applyFilterToSource();
        notifyLayout();
        setCurrent(0);
    } else {
        // Unfiltered or closed, only the text is kept; takeSource() or setFiltered() parses it
        // later.
        m_filterText = text;
        m_filterExpr = FilterExpression();
    }
}

void Dataset::setFiltered(bool on) {
    if (on == m_filtered) return;
    if (on && active()) {
        // Parsed before m_filtered changes, so an unreadable text leaves the dataset unfiltered.
        m_filterExpr = FilterExpression::parse(m_filterText, [this](const QString& n) { return fieldIndex(n); });
    }
    m_filtered = on;
    if (!on) m_filterExpr = FilterExpression();
    if (!active()) return;
    if (m_state != State::Browse) post();
    // The current row is followed by its key through the change; without a key, or once the filter
    // hides it, row 0 becomes current.
    const QVariant keepKey = keyOf(current());
    applyFilterToSource();
    notifyLayout();
    const int key = keyColumn();
    const int pos = key >= 0 && keepKey.isValid() ? m_source->positionOfKey(key, keepKey) : -1;
    setCurrent(pos >= 0 ? pos : 0);
}

// ---- Views ---------------------------------------------------------------------

void Dataset::enableControls() {
    // Calls nest: only the call balancing the first disableControls() notifies. Everything held
    // back becomes one layoutReset, and the current row is always announced.
    if (m_disabled > 0 && --m_disabled == 0) {
        if (m_pendingLayout) {
            m_pendingLayout = false;
            Q_EMIT layoutReset();
        }
        Q_EMIT currentRowChanged(current());
    }
}

void Dataset::notifyLayout() {
    if (controlsDisabled()) m_pendingLayout = true;
    else Q_EMIT layoutReset();
}

void Dataset::notifyRow(int row) {
    // While disabled, a changed row is folded into the pending full reset.
    if (controlsDisabled()) m_pendingLayout = true;
    else Q_EMIT rowUpdated(row);
}

// The default storage refuses every write, matching canModify() returning false; a subclass that
// writes overrides both.
Row Dataset::insertRow(const Row&) { throw AppError(QStringLiteral("%1 : l'ensemble de données est en lecture seule").arg(name())); }
Row Dataset::updateRow(const Row&, const Row&) { throw AppError(QStringLiteral("%1 : l'ensemble de données est en lecture seule").arg(name())); }
void Dataset::deleteRow(const Row&) { throw AppError(QStringLiteral("%1 : l'ensemble de données est en lecture seule").arg(name())); }
