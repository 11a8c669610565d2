/*
 * Checks a CUPS print queue and submits PDF files to it, turning every refusal into a French
 * message. refusal asks the local print service for the queue's state with a
 * Get-Printer-Attributes request and reports, in order, an unreachable service, a missing queue,
 * any other error, a queue that refuses jobs and a stopped queue. submit runs that check first and
 * throws AppError with its text. Only then does it send the file with the copy, collation and
 * sides options, and a failed send also throws with the reason.
 */
#include "report/ui/PrintQueue.h"
#include "data/AppError.h"
#include <QFile>
#include <algorithm>
#include <cups/cups.h>

namespace PrintQueue {

namespace {

// The print service's own reason, in French for the refusals a clerk meets.
QString reasonOf(ipp_status_t status, const QString& queue) {
    // Maps the common refusal statuses to French sentences that name the queue; any other status
    // falls through to a generic text.
    switch (status) {
    case IPP_STATUS_ERROR_NOT_FOUND: return QStringLiteral("l'imprimante « %1 » est introuvable").arg(queue);
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS: return QStringLiteral("l'imprimante « %1 » refuse les travaux d'impression").arg(queue);
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED: return QStringLiteral("l'accès à l'imprimante « %1 » est refusé").arg(queue);
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE: return QStringLiteral("le service d'impression ne répond pas");
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
        return QStringLiteral("l'imprimante « %1 » ne sait pas imprimer ce document").arg(queue);
    default:
        // The generic text carries the numeric status and CUPS's last error string, so an unusual
        // refusal can still be told apart.
        return QStringLiteral("le service d'impression a refusé le document (erreur %1 : %2)")
            .arg(int(status))
            .arg(QString::fromUtf8(cupsLastErrorString()));
    }
}

// The queue's state as the print service gives it (an IPP Get-Printer-Attributes).
struct QueueState {
    // The defaults are accepting and not stopped, so an attribute missing from the reply never
    // causes a refusal.
    ipp_status_t status = IPP_STATUS_OK;
    bool accepting = true;
    bool stopped = false;
    QString message;
};

QueueState stateOf(const QString& queue) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s", queue.toUtf8().constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"printer-is-accepting-jobs", "printer-state", "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    // cupsDoRequest frees the request, so only the response is deleted below.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QueueState state;
    // The status is read from cupsLastError even when there is no response, which is how an
    // unreachable service shows up.
    state.status = cupsLastError();
    if (response) {
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)) state.accepting = ippGetBoolean(a, 0);
        // Stopped is true only for the IPP stopped state; idle and processing both count as
        // running.
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM)) state.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT)) state.message = QString::fromUtf8(ippGetString(a, 0, nullptr));
        ippDelete(response);
    }
    return state;
}

QString withMessage(const QString& text, const QString& message) {
    return message.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, message);
}

} // namespace

QString refusal(const QString& queue) {
    // An empty queue name is refused before the print service is contacted.
    if (queue.isEmpty()) return QStringLiteral("Aucune imprimante n'est choisie");
    const QueueState state = stateOf(queue);
    // An internal error is reported the same way as an unavailable service: the queue cannot be
    // reached.
    if (state.status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || state.status == IPP_STATUS_ERROR_INTERNAL)
        return QStringLiteral("Le service d'impression ne répond pas : l'imprimante « %1 » ne peut pas être jointe").arg(queue);
    if (state.status == IPP_STATUS_ERROR_NOT_FOUND)
        return QStringLiteral("L'imprimante « %1 » n'existe pas ou n'est plus installée").arg(queue);
    // Every successful IPP status is at most IPP_STATUS_OK_EVENTS_COMPLETE, so anything higher is
    // an error not handled above.
    if (state.status > IPP_STATUS_OK_EVENTS_COMPLETE)
        return QStringLiteral("L'imprimante « %1 » ne peut pas être jointe : %2").arg(queue, reasonOf(state.status, queue));
    // A queue that refuses jobs is reported before a stopped one; the printer's own state message
    // is added in parentheses when it has one.
    if (!state.accepting)
        return withMessage(QStringLiteral("L'imprimante « %1 » refuse les travaux d'impression").arg(queue), state.message);
    if (state.stopped) return withMessage(QStringLiteral("L'imprimante « %1 » est arrêtée").arg(queue), state.message);
    return QString();
}

int submit(const Job& job) {
    if (const QString why = refusal(job.queue); !why.isEmpty()) throw AppError(why);
    cups_option_t* options = nullptr;
    int count = 0;
    // A copy count of zero or less is sent as 1.
    count = cupsAddOption("copies", QByteArray::number(std::max(1, job.copies)).constData(), count, &options);
    count = cupsAddOption("multiple-document-handling", job.collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies",
                          count, &options);
    const char* sides = job.sides == Sides::LongEdge ? "two-sided-long-edge" : job.sides == Sides::ShortEdge ? "two-sided-short-edge" : "one-sided";
    count = cupsAddOption("sides", sides, count, &options);
    // cupsPrintFile2 returns the new job's number, or 0 when the job was not accepted.
    const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, job.queue.toUtf8().constData(), QFile::encodeName(job.pdfPath).constData(),
                                  job.title.toUtf8().constData(), count, options);
    // The options are freed before the result is checked, so they are released even when the next
    // line throws.
    cupsFreeOptions(count, options);
    if (id == 0)
        throw AppError(QStringLiteral("L'impression sur « %1 » a échoué : %2").arg(job.queue, reasonOf(cupsLastError(), job.queue)));
    return id;
}

} // namespace PrintQueue
