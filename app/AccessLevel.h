#pragma once
// The station's access level: raised only by the password prompt, lowered only to none.
enum AccessLevel : int
{
    AccessNone = 0,
    AccessOperator = 1,
    AccessAdministrator = 2,
};
