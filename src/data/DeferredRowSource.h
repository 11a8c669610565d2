#pragma once
#include "data/RowSource.h"
#include <functional>
#include <memory>

// A source made only when a row or the count is first asked for: a computed result
// that is opened without anybody looking at it costs nothing.
class DeferredRowSource : public RowSource {
public:
    using Factory = std::function<std::unique_ptr<RowSource>()>;
    DeferredRowSource(QList<FieldDef> fields, Factory factory) : m_fields(std::move(fields)), m_factory(std::move(factory)) {}

    const QList<FieldDef>& fields() const override { return m_fields; }
    void setFilter(const FilterExpression* filter) override {
        m_filter = filter;
        if (m_inner) m_inner->setFilter(filter);
    }
    int count() override { return inner().count(); }
    void fetch(int first, int n, RowPage& out) override { inner().fetch(first, n, out); }
    int find(int from, const Match& match) override { return inner().find(from, match); }
    int positionOfKey(int keyColumn, const QVariant& key) override { return inner().positionOfKey(keyColumn, key); }
    void invalidate() override {
        if (m_inner) m_inner->invalidate();
    }
    void release() override {
        if (m_inner) m_inner->release();
    }
    bool made() const { return m_inner != nullptr; }

private:
    RowSource& inner() {
        if (!m_inner) {
            m_inner = m_factory();   // throws AppError: asked again next time
            m_inner->setFilter(m_filter);
        }
        return *m_inner;
    }
    QList<FieldDef> m_fields;
    Factory m_factory;
    const FilterExpression* m_filter = nullptr;
    std::unique_ptr<RowSource> m_inner;
};
