#pragma once
// A bounded cache of prepared statements keyed by their SQL text; the least
// recently used one goes when a new one would pass the bound.
#include <QHash>
#include <QString>
#include <functional>
#include <list>
#include <memory>

namespace qz::db {

template <typename Statement>
class StatementCache {
public:
    // onEvict is called with each statement that leaves the cache (also on clear).
    explicit StatementCache(int capacity, std::function<void(Statement&)> onEvict = {})
        : capacity_(capacity), onEvict_(std::move(onEvict)) {}
    ~StatementCache() { clear(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    Statement* find(const QString& sql)
    {
        auto it = index_.constFind(sql);
        if (it == index_.constEnd())
            return nullptr;
        entries_.splice(entries_.begin(), entries_, it.value());
        return &entries_.front().statement;
    }

    Statement* insert(const QString& sql, Statement statement)
    {
        if (Statement* old = find(sql))
            return old;
        while (int(entries_.size()) >= capacity_)
            evictOldest();
        entries_.push_front(Entry{sql, std::move(statement)});
        index_.insert(sql, entries_.begin());
        return &entries_.front().statement;
    }

    void remove(const QString& sql)
    {
        auto it = index_.find(sql);
        if (it == index_.end())
            return;
        auto e = it.value();
        index_.erase(it);
        if (onEvict_)
            onEvict_(e->statement);
        entries_.erase(e);
    }

    void clear()
    {
        while (!entries_.empty())
            evictOldest();
    }

    int size() const { return int(entries_.size()); }

private:
    struct Entry {
        QString sql;
        Statement statement;
    };
    void evictOldest()
    {
        Entry& e = entries_.back();
        index_.remove(e.sql);
        if (onEvict_)
            onEvict_(e.statement);
        entries_.pop_back();
    }

    int capacity_;
    std::function<void(Statement&)> onEvict_;
    std::list<Entry> entries_;
    QHash<QString, typename std::list<Entry>::iterator> index_;
};

} // namespace qz::db
