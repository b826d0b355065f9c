/*
 * Holds the update installer as one constant PowerShell text and returns it as bytes. The script
 * takes every value as a parameter and validates two of them. TargetVersion must match the same
 * pattern that UpdateManifestRules::isValidVersion checks, and PackageSha256 must be 64 hex
 * digits. It waits for the parent process to exit, then checks a copy of the package against the
 * digest and unpacks it. It backs up the install folder, copies the new files over it and starts
 * the executable again. Its finally block removes the staging folder, the package copy, the
 * original package and the script file, whether or not the update succeeded.
 */
#include "features/updates/domain/update_installer_script.h"

namespace {

// Steps, folders and log texts as the installer's log readers (and support staff) know them. When elevated, the
// package is copied into a fresh folder that only administrators and the system can write, checked against its
// digest there and unpacked there: the copy in the user's TEMP could be swapped by any of the user's processes.
constexpr char script[] =
    R"ps1(# Installs a downloaded Zelvora update. Started by the program, which exits right after; this script waits for it,
# checks and unpacks the package, backs up the install folder, copies the new files over it (putting the backup back
# when that fails), keeps the three newest backups and starts the program again. Its log lies in
# %LOCALAPPDATA%\Zelvora\UpdateLogs.
param(
    [Parameter(Mandatory = $true)][int]$ParentPid,
    [Parameter(Mandatory = $true)][string]$InstallDir,
    [Parameter(Mandatory = $true)][string]$PackagePath,
    [Parameter(Mandatory = $true)][string]$ExeName,
    [Parameter(Mandatory = $true)][ValidatePattern('^[0-9A-Za-z][0-9A-Za-z.+_-]{0,63}$')][string]$TargetVersion,
    [Parameter(Mandatory = $true)][ValidatePattern('^[0-9A-Fa-f]{64}$')][string]$PackageSha256
)

$ErrorActionPreference = 'Stop'
$ProgressPreference = 'SilentlyContinue'

function Wait-ForParentExit([int]$ProcessId) {
    for ($attempt = 0; $attempt -lt 240; $attempt++) {
        if (-not (Get-Process -Id $ProcessId -ErrorAction SilentlyContinue)) {
            return
        }
        Start-Sleep -Milliseconds 250
    }
    throw 'The application did not close in time.'
}

function Copy-Tree([string]$Source, [string]$Destination) {
    [System.IO.Directory]::CreateDirectory($Destination) | Out-Null
    foreach ($entry in Get-ChildItem -LiteralPath $Source -Force) {
        Copy-Item -LiteralPath $entry.FullName -Destination $Destination -Recurse -Force
    }
}

function Remove-Quietly([string]$Path) {
    try {
        if ($Path -and (Test-Path -LiteralPath $Path)) {
            Remove-Item -LiteralPath $Path -Recurse -Force -ErrorAction Stop
        }
    } catch {
    }
}

function Remove-OldBackups {
    try {
        $backups = @(Get-ChildItem -LiteralPath $backupRoot -Directory -Force | Sort-Object LastWriteTime -Descending)
        foreach ($old in ($backups | Select-Object -Skip 3)) {
            Remove-Quietly $old.FullName
        }
    } catch {
    }
}

function New-AdminOnlyFolder([string]$Path) {
    $security = New-Object System.Security.AccessControl.DirectorySecurity
    $security.SetAccessRuleProtection($true, $false)
    $inheritance = [System.Security.AccessControl.InheritanceFlags]'ContainerInherit, ObjectInherit'
    $propagation = [System.Security.AccessControl.PropagationFlags]::None
    foreach ($sid in @('S-1-5-32-544', 'S-1-5-18')) {
        $identity = New-Object System.Security.Principal.SecurityIdentifier($sid)
        $rule = New-Object System.Security.AccessControl.FileSystemAccessRule($identity, 'FullControl', $inheritance, $propagation, 'Allow')
        $security.AddAccessRule($rule)
    }
    if (Test-Path -LiteralPath $Path) {
        throw 'The protected update folder exists already.'
    }
    [System.IO.Directory]::CreateDirectory($Path, $security) | Out-Null
}

function Write-Log([string]$Text) {
    Add-Content -LiteralPath $logFile -Value ('[' + (Get-Date -Format o) + '] ' + $Text) -Encoding UTF8
}

$stamp = Get-Date -Format 'yyyyMMdd_HHmmss'
$runId = [guid]::NewGuid().ToString('N')
$localRoot = Join-Path $env:LOCALAPPDATA 'Zelvora'
$backupRoot = Join-Path $localRoot 'UpdateBackups'
$backupDir = Join-Path $backupRoot ($stamp + '_' + $TargetVersion)
$logRoot = Join-Path $localRoot 'UpdateLogs'
$logFile = Join-Path $logRoot ('update_' + $stamp + '.log')
$exePath = Join-Path $InstallDir $ExeName
$principal = New-Object System.Security.Principal.WindowsPrincipal([System.Security.Principal.WindowsIdentity]::GetCurrent())
$elevated = $principal.IsInRole([System.Security.Principal.WindowsBuiltInRole]::Administrator)
if ($elevated) {
    $workRoot = Join-Path $env:ProgramData ('zvr_update_' + $runId)
} else {
    $workRoot = $env:TEMP
}
$stagingDir = Join-Path $workRoot ('zvr_update_stage_' + $runId)
$packageCopy = Join-Path $workRoot ('zvr_update_package_' + $runId + '.zip')
[System.IO.Directory]::CreateDirectory($backupRoot) | Out-Null
[System.IO.Directory]::CreateDirectory($logRoot) | Out-Null

try {
    Write-Log ('Starting update to ' + $TargetVersion)
    Wait-ForParentExit $ParentPid
    if (-not (Test-Path -LiteralPath $PackagePath -PathType Leaf)) {
        throw 'Update package was not found.'
    }
    if ($elevated) {
        New-AdminOnlyFolder $workRoot
    }
    Copy-Item -LiteralPath $PackagePath -Destination $packageCopy -Force
    $digest = (Get-FileHash -LiteralPath $packageCopy -Algorithm SHA256).Hash
    if ($digest -ne $PackageSha256) {
        throw 'The update package does not match its SHA-256 digest.'
    }
    [System.IO.Directory]::CreateDirectory($stagingDir) | Out-Null
    Expand-Archive -LiteralPath $packageCopy -DestinationPath $stagingDir -Force
    if (-not (Test-Path -LiteralPath (Join-Path $stagingDir $ExeName) -PathType Leaf)) {
        throw 'The update package does not contain the application executable.'
    }
    [System.IO.Directory]::CreateDirectory($backupDir) | Out-Null
    Copy-Tree $InstallDir $backupDir
    Write-Log ('Backup created: ' + $backupDir)
    try {
        Copy-Tree $stagingDir $InstallDir
    } catch {
        Write-Log 'Copy failed. Restoring backup.'
        foreach ($entry in Get-ChildItem -LiteralPath $stagingDir -Force) {
            Remove-Quietly (Join-Path $InstallDir $entry.Name)
        }
        Copy-Tree $backupDir $InstallDir
        throw
    }
    if (-not (Test-Path -LiteralPath $exePath -PathType Leaf)) {
        Copy-Tree $backupDir $InstallDir
        throw 'Application executable is missing after update.'
    }
    Write-Log 'Update completed successfully.'
    Remove-OldBackups
    Start-Process -FilePath $exePath -WorkingDirectory $InstallDir
} catch {
    Write-Log ('Update failed: ' + $_.Exception.Message)
    if (Test-Path -LiteralPath $exePath -PathType Leaf) {
        try {
            Start-Process -FilePath $exePath -WorkingDirectory $InstallDir
        } catch {
        }
    }
    # A failure that repeats at every start would otherwise add a whole copy of the program each time.
    Remove-OldBackups
} finally {
    Remove-Quietly $stagingDir
    Remove-Quietly $packageCopy
    if ($elevated) {
        Remove-Quietly $workRoot
    }
    Remove-Quietly $PackagePath
    Remove-Quietly $PSCommandPath
}
)ps1";

} // namespace

// The wait polls the parent every 250 ms for 240 attempts, about 60 seconds, before it fails. The
// digest test uses PowerShell's -ne, which ignores case, so the manifest's lowercase digest
// matches the uppercase text Get-FileHash returns. If copying fails, the script removes from the
// install folder every top-level name the staged tree holds, then copies the backup back. A
// missing executable after the copy also copies the backup back. Success and failure both prune
// the backups to the three newest by last write time.
QByteArray updateInstallerScript()
{
    // sizeof counts the array's terminating NUL, so subtracting one returns exactly the script's
    // characters, ending with its last line break. When elevated, the script works in a new
    // ProgramData folder. That folder takes no inherited rules and grants full control only to the
    // Administrators group (S-1-5-32-544) and LocalSystem (S-1-5-18). The script fails if that
    // folder already exists, and removes it in the finally block.
    return QByteArray(script, sizeof(script) - 1);
}
