#pragma once

// What backup and restore need from whoever holds the connection to TOLVE.mdb: close
// every handle on the file around a copy, and open everything again afterwards.
class DatabaseHolder {
public:
    virtual ~DatabaseHolder() = default;
    virtual bool isConnected() const = 0;
    virtual void closeAllData() = 0;
    // Connects and opens every dataset; true when all of them are open.
    virtual bool activateAllData() = 0;
};
