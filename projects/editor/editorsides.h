/*
 * Gives per-side code direct access to one half of a project record. The constructor ties each
 * reference to a field of the source or the target, and the methods choose between the matching
 * getters and setters. Writes therefore reach the project at once, with no step to store them
 * back.
 */
#pragma once
// One side of a project record seen through one set of names, so that the
// editor's per-side code is written once for the source (1) and the target
// (2).

#include "projectrecord.h"

namespace tamzo::projects {

struct RecordSide
{
    // Any Side other than 1 selects the target's fields. The project must outlive this object,
    // since everything here refers into it.
    RecordSide(TTamzoProject &Project, int Side)
        : Project(Project), Side(Side), Server(Side == 1 ? Project.Server1 : Project.Server2),
          Database(Side == 1 ? Project.Database1 : Project.Database2),
          UserName(Side == 1 ? Project.UserName1 : Project.UserName2),
          SnapShot(Side == 1 ? Project.SnapShot1 : Project.SnapShot2),
          UseAs(Side == 1 ? Project.UseAs1 : Project.UseAs2),
          UnreadStoredPassword(Side == 1 ? Project.UnreadStoredPassword1 : Project.UnreadStoredPassword2),
          ServerType(Side == 1 ? Project.ServerType1 : Project.ServerType2),
          Port(Side == 1 ? Project.Port1 : Project.Port2),
          AuthMode(Side == 1 ? Project.AuthMode1 : Project.AuthMode2),
          SavePassword(Side == 1 ? Project.SavePassword1 : Project.SavePassword2),
          OffLine(Side == 1 ? Project.OffLine1 : Project.OffLine2),
          Disabled(Side == 1 ? Project.Disabled1 : Project.Disabled2)
    {
    }

    TTamzoProject &Project;
    int Side;
    // References cannot be tied to another field later, so the other side needs a RecordSide of
    // its own.
    QString &Server, &Database, &UserName, &SnapShot, &UseAs, &UnreadStoredPassword;
    int &ServerType, &Port, &AuthMode;
    bool &SavePassword, &OffLine, &Disabled;

    // Password and compatibility level go through the project's methods, so they are not offered
    // as references.
    QString password() const { return Side == 1 ? Project.Password1() : Project.Password2(); }
    void setPassword(const QString &Value)
    {
        if (Side == 1)
            Project.SetPassword1(Value);
        else
            Project.SetPassword2(Value);
    }
    int compat() const { return Side == 1 ? Project.ServerCompat1() : Project.ServerCompat2(); }
    void setCompat(int Level)
    {
        if (Side == 1)
            Project.SetServerCompat1(Level);
        else
            Project.SetServerCompat2(Level);
    }
};

} // namespace tamzo::projects
