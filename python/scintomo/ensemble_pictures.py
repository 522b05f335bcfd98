"""Pictures of an ensemble at a body: the 5-95 and 25-75 percentile bands of
velocity and density with the median, the deterministic run and the truth or
the in-situ data, and the probability of fast wind against time."""
import matplotlib

matplotlib.use("Agg")
import matplotlib.dates as mdates  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

from .ensemble import datetime_of  # noqa: E402
from .series import MISSING  # noqa: E402


def _band_panel(ax, t, rows, color):
    """rows: the five percentiles (5, 25, 50, 75, 95) at the times t."""
    ok = np.isfinite(rows[2])
    ax.fill_between(t, rows[0], rows[4], where=ok, color=color, alpha=0.18, lw=0, label="5-95%")
    ax.fill_between(t, rows[1], rows[3], where=ok, color=color, alpha=0.4, lw=0, label="25-75%")
    ax.plot(t, rows[2], color=color, lw=1.6, label="ensemble median")


def band_picture(stats, out, deterministic=None, reference=None, reference_label="truth",
                 title="Solar wind at Earth"):
    """Velocity and density bands and the probability of fast wind.

    stats: from ensemble.series_statistics; deterministic: a body series
    (read_series) of the deterministic run; reference: dict with jd, velocity,
    density (the truth or in-situ data)."""
    t = datetime_of(stats["jd"])
    fig, axes = plt.subplots(3, 1, figsize=(11, 9), sharex=True, gridspec_kw={"height_ratios": [3, 3, 1.6]})
    panels = ((axes[0], "velocity", 5, "velocity (km/s)", "tab:blue"),
              (axes[1], "density", 4, "density (cm$^{-3}$)", "tab:purple"))
    for ax, name, col, label, color in panels:
        if reference is not None:
            ax.plot(datetime_of(reference["jd"]), reference[name], color="black", lw=0.9, label=reference_label)
        _band_panel(ax, t, stats[name], color)
        if deterministic is not None and deterministic.size:
            ok = deterministic[:, col] > MISSING
            ax.plot(datetime_of(deterministic[ok, 0]), deterministic[ok, col], "--", color="tab:red", lw=1.2,
                    label="deterministic run")
        ax.set_ylabel(label)
        ax.grid(alpha=0.3)
        ax.legend(fontsize=7, loc="upper right", ncol=2)
    ax = axes[2]
    ax.plot(t, stats["p_fast"], color="tab:orange", lw=1.5)
    ax.fill_between(t, 0, stats["p_fast"], color="tab:orange", alpha=0.3, lw=0)
    ax.set_ylim(0, 1.02)
    ax.set_ylabel(f"P(V > {stats['threshold']:g} km/s)")
    ax.grid(alpha=0.3)
    members = int(np.nanmax(stats["members"])) if len(stats["members"]) else 0
    axes[0].set_title(f"{title}: ensemble of {members} members")
    if len(t):
        axes[2].set_xlim(t[0], t[-1])     # the ensemble's times; the reference may reach further
    axes[2].xaxis.set_major_locator(mdates.AutoDateLocator())
    axes[2].xaxis.set_major_formatter(mdates.DateFormatter("%Y-%m-%d"))
    axes[2].set_xlabel("date (UTC)")
    fig.autofmt_xdate()
    fig.tight_layout()
    fig.savefig(out, dpi=110)
    plt.close(fig)


def coverage_by_lead(table, out):
    """Coverage of the truth by the 5-95 and 25-75 bands against lead time,
    one panel per quantity, one line per configuration and series. table:
    rows of configuration, series, quantity, lead_from (days), inside_90,
    inside_50."""
    quantities = sorted(table["quantity"].unique(), reverse=True)
    fig, axes = plt.subplots(1, len(quantities), figsize=(5.5 * len(quantities), 4.2), squeeze=False)
    for ax, quantity in zip(axes[0], quantities):
        rows = table[table["quantity"] == quantity]
        for k, ((configuration, series), part) in enumerate(rows.groupby(["configuration", "series"])):
            color = f"C{k}"
            x = part["lead_from"].to_numpy(dtype=float) + 0.5
            ax.plot(x, part["inside_90"], "o-", color=color, label=f"{configuration} {series} 5-95")
            ax.plot(x, part["inside_50"], "s--", color=color, label=f"{configuration} {series} 25-75")
        ax.axhline(0.9, color="grey", lw=0.8)
        ax.axhline(0.5, color="grey", lw=0.8, ls="--")
        ax.set_ylim(0, 1.02)
        ax.set_xlabel("days after the forecast day")
        ax.set_ylabel("share of true values inside the band")
        ax.set_title(f"{quantity}: coverage (ideal 0.9 and 0.5)")
        ax.grid(alpha=0.3)
        ax.legend(fontsize=7)
    fig.tight_layout()
    fig.savefig(out, dpi=110)
    plt.close(fig)
