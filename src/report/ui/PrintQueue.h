#pragma once
#include <QString>

// The system's print queues, through the CUPS print service: a document handed over as a
// PDF file, and every refusal said in French, where Qt's own printing would let a job
// that a queue refuses go unnoticed, or send it to another queue.
namespace PrintQueue {

enum class Sides { OneSided, LongEdge, ShortEdge };

struct Job {
    QString queue;
    QString pdfPath;
    QString title;
    int copies = 1;
    bool collate = true;
    Sides sides = Sides::OneSided;
};

// Why the queue cannot take a job now, in French (gone, stopped, refusing jobs, the print
// service out of reach); empty when it can.
QString refusal(const QString& queue);

// Hands the file to the queue; the file may be removed afterwards. Returns the job's number.
// Throws AppError with the reason in French.
int submit(const Job& job);

} // namespace PrintQueue
