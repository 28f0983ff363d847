/*
 * Talks IPP to the local CUPS server to follow print jobs and the state of the queue they go to.
 * Each request is built by Pedido with the queue's URI and the current user, sent with
 * cupsDoRequest, and freed after its response is read. Trabajos turns a response's job groups into
 * TrabajoPrensa values. Methods returning optional give nullopt only when SinRespuesta finds that
 * the server gave no answer; a missing job or queue yields an empty list or a flag instead.
 * Callers can therefore tell a server that is down from one with nothing to report. SinRespuesta
 * reads cupsLastError, so it must run right after the failing request.
 */
#include "PrensaCups.h"

#include <QScopeGuard>

#include <cups/cups.h>

namespace {
// The attributes requested for each job. Trabajos reads only these names and ignores any others.
const char* const kAtributosTrabajo[] = {"job-id",          "job-state",
                                         "job-name",        "job-impressions-completed",
                                         "copies",          "job-media-sheets-completed",
                                         "job-printer-uri", "time-at-creation"};

// The server did not answer (down, restarting, unreachable), as opposed to
// an answer that the job or queue is not there.
bool SinRespuesta() {
    // cupsLastError holds the status of the most recent CUPS request, so this reflects whichever
    // call came just before.
    const ipp_status_t e = cupsLastError();
    return e == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || e == IPP_STATUS_ERROR_INTERNAL ||
           e == IPP_STATUS_ERROR_DEVICE;
}

QByteArray UriCola(const QString& cola) {
    char uri[HTTP_MAX_URI];
    // Only the text before the first slash names the queue. For example, "oficina/copia" gives a
    // URI whose path is /printers/oficina, on localhost at ippPort()'s port.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", cola.section(u'/', 0, 0).toUtf8().constData());
    // The QByteArray copies the characters out of the local buffer before it goes out of scope.
    return uri;
}

ipp_t* Pedido(ipp_op_t op, const QString& cola) {
    ipp_t* p = ippNewRequest(op);
    ippAddString(p, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 UriCola(cola).constData());
    // Every request carries the queue's URI and the user name from cupsUser.
    ippAddString(p, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return p;
}

EstadoTrabajoPrensa Estado(int e) {
    switch (e) {
    case IPP_JSTATE_PENDING:
        return EstadoTrabajoPrensa::Pendiente;
    case IPP_JSTATE_HELD:
        return EstadoTrabajoPrensa::Retenido;
    case IPP_JSTATE_PROCESSING:
        return EstadoTrabajoPrensa::Imprimiendo;
    case IPP_JSTATE_STOPPED:
        return EstadoTrabajoPrensa::Detenido;
    case IPP_JSTATE_CANCELED:
        return EstadoTrabajoPrensa::Cancelado;
    case IPP_JSTATE_ABORTED:
        return EstadoTrabajoPrensa::Abortado;
    // Completed jobs and any state not listed above are reported as Completado.
    default:
        return EstadoTrabajoPrensa::Completado;
    }
}

// The jobs in the response, one per group of job attributes.
std::vector<TrabajoPrensa> Trabajos(ipp_t* respuesta) {
    std::vector<TrabajoPrensa> lista;
    // t gathers one job's attributes. cerrar keeps it only if a job-id above zero was seen, then
    // resets it, so a group with no job-id is dropped.
    TrabajoPrensa t;
    const auto cerrar = [&] {
        if (t.id > 0)
            lista.push_back(t);
        t = TrabajoPrensa{};
    };
    for (ipp_attribute_t* a = ippFirstAttribute(respuesta); a; a = ippNextAttribute(respuesta)) {
        const char* nombre = ippGetName(a);
        if (!nombre) { // the separator between two jobs
            cerrar();
            continue;
        }
        // Only attributes in job groups count; the operation group's attributes are skipped.
        if (ippGetGroupTag(a) != IPP_TAG_JOB)
            continue;
        const QByteArray n(nombre);
        if (n == "job-id")
            t.id = ippGetInteger(a, 0);
        else if (n == "job-state")
            t.estado = Estado(ippGetInteger(a, 0));
        else if (n == "job-name")
            t.nombre = QString::fromUtf8(ippGetString(a, 0, nullptr));
        else if (n == "job-impressions-completed")
            t.impresiones = ippGetInteger(a, 0);
        else if (n == "job-media-sheets-completed")
            t.hojasPapel = ippGetInteger(a, 0);
        else if (n == "copies")
            t.copias = std::max(1, ippGetInteger(a, 0));
        else if (n == "job-printer-uri")
            t.cola = QString::fromUtf8(ippGetString(a, 0, nullptr)).section(u'/', -1);
        else if (n == "time-at-creation")
            t.creado = ippGetInteger(a, 0); // CUPS gives the time of day
    }
    // No separator follows the last job, so it is closed here. A response with no job groups
    // leaves the list empty.
    cerrar();
    return lista;
}

void PedirAtributosTrabajo(ipp_t* p) {
    // Limits each response to the attributes that Trabajos reads.
    ippAddStrings(p, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(kAtributosTrabajo)), nullptr, kAtributosTrabajo);
}
} // namespace

bool PrensaCups::responde() {
    // Get-Default serves as a ping. Any response at all means the server is answering, even an
    // error such as having no default printer.
    ipp_t* r = cupsDoRequest(CUPS_HTTP_DEFAULT, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    // Even without a response, an error outside SinRespuesta's three statuses still counts as an
    // answer.
    const bool hay = r || !SinRespuesta();
    ippDelete(r);
    return hay;
}

ColaPrensa PrensaCups::cola(const QString& cola) {
    // c keeps ColaPrensa's defaults for anything the response does not carry.
    ColaPrensa c;
    ipp_t* p = Pedido(IPP_OP_GET_PRINTER_ATTRIBUTES, cola);
    static const char* const kAtributos[] = {"printer-state", "printer-state-reasons",
                                             "printer-state-message", "printer-is-accepting-jobs"};
    ippAddStrings(p, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(kAtributos)), nullptr, kAtributos);
    ipp_t* r = cupsDoRequest(CUPS_HTTP_DEFAULT, p, "/");
    // Frees the response on every return path below.
    const auto liberar = qScopeGuard([&] { ippDelete(r); });
    // Statuses above IPP_STATUS_OK_EVENTS_COMPLETE are errors. Only a missing response with a
    // no-answer error marks the server as not responding; any other failure marks the queue as
    // absent.
    if (!r || ippGetStatusCode(r) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        if (!r && SinRespuesta())
            c.responde = false;
        else
            c.existe = false;
        return c;
    }
    if (ipp_attribute_t* a = ippFindAttribute(r, "printer-state", IPP_TAG_ENUM))
        c.detenida = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
    if (ipp_attribute_t* a = ippFindAttribute(r, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        c.aceptando = ippGetBoolean(a, 0);
    if (ipp_attribute_t* a = ippFindAttribute(r, "printer-state-message", IPP_TAG_TEXT))
        c.mensaje = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
    // Each reason loses its severity suffix, and "none" is dropped. For example,
    // "media-empty-warning" becomes "media-empty", and a queue reporting only "none" ends with an
    // empty motivos.
    if (ipp_attribute_t* a = ippFindAttribute(r, "printer-state-reasons", IPP_TAG_KEYWORD)) {
        for (int i = 0; i < ippGetCount(a); ++i) {
            QString m = QString::fromUtf8(ippGetString(a, i, nullptr));
            for (const char* sufijo : {"-error", "-warning", "-report"})
                if (m.endsWith(QLatin1String(sufijo)))
                    m.chop(static_cast<int>(qstrlen(sufijo)));
            if (m != u"none")
                c.motivos.append(m);
        }
    }
    return c;
}

std::optional<std::vector<TrabajoPrensa>> PrensaCups::trabajos(const QString& cola,
                                                               const QList<int>& ids) {
    std::vector<TrabajoPrensa> lista;
    // One Get-Job-Attributes request per id, in the order of ids. An empty ids list sends nothing
    // and returns an empty list.
    for (const int id : ids) {
        ipp_t* p = Pedido(IPP_OP_GET_JOB_ATTRIBUTES, cola);
        ippAddInteger(p, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
        PedirAtributosTrabajo(p);
        ipp_t* r = cupsDoRequest(CUPS_HTTP_DEFAULT, p, "/");
        const auto liberar = qScopeGuard([&] { ippDelete(r); });
        // When the server stops answering partway through, the jobs gathered so far are discarded
        // and nullopt is returned. Other failures skip just this id.
        if (!r) {
            if (SinRespuesta())
                return std::nullopt;
            continue;
        }
        if (ippGetStatusCode(r) > IPP_STATUS_OK_EVENTS_COMPLETE)
            continue; // the server forgot it (or never had it)
        for (const TrabajoPrensa& t : Trabajos(r))
            lista.push_back(t);
    }
    return lista;
}

// Get-Jobs with which-jobs "all" covers finished jobs as well as active ones. The match is a
// case-sensitive substring, so an empty parte keeps every job.
std::optional<std::vector<TrabajoPrensa>> PrensaCups::trabajosConNombre(const QString& cola,
                                                                        const QString& parte) {
    ipp_t* p = Pedido(IPP_OP_GET_JOBS, cola);
    ippAddString(p, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    PedirAtributosTrabajo(p);
    ipp_t* r = cupsDoRequest(CUPS_HTTP_DEFAULT, p, "/");
    const auto liberar = qScopeGuard([&] { ippDelete(r); });
    if (!r) {
        if (SinRespuesta())
            return std::nullopt;
        // The server answered but the request failed: nothing found.
        return std::vector<TrabajoPrensa>{};
    }
    std::vector<TrabajoPrensa> lista;
    for (const TrabajoPrensa& t : Trabajos(r))
        if (t.nombre.contains(parte))
            lista.push_back(t);
    return lista;
}

bool PrensaCups::cancelar(const QString& cola, int id) {
    // Uses the same queue-name rule as UriCola. A purge value of 0 cancels the job without purging
    // it from the server's history.
    const ipp_status_t e =
        cupsCancelJob2(CUPS_HTTP_DEFAULT, cola.section(u'/', 0, 0).toUtf8().constData(), id, 0);
    // "Not possible": the job had already ended.
    return e <= IPP_STATUS_OK_EVENTS_COMPLETE || e == IPP_STATUS_ERROR_NOT_POSSIBLE;
}

namespace {
// An operation on job `id` of `cola` that changes its state; true when the
// server did it.
bool OperarTrabajo(ipp_op_t op, const QString& cola, int id) {
    ipp_t* p = Pedido(op, cola);
    ippAddInteger(p, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
    ipp_t* r = cupsDoRequest(CUPS_HTTP_DEFAULT, p, "/jobs/");
    // Success needs both a response and a status within the successful range.
    const bool hecho = r && ippGetStatusCode(r) <= IPP_STATUS_OK_EVENTS_COMPLETE;
    ippDelete(r);
    return hecho;
}
} // namespace

bool PrensaCups::retener(const QString& cola, int id) {
    // A held job stays in the queue without printing until soltar releases it.
    return OperarTrabajo(IPP_OP_HOLD_JOB, cola, id);
}

bool PrensaCups::soltar(const QString& cola, int id) {
    return OperarTrabajo(IPP_OP_RELEASE_JOB, cola, id);
}
