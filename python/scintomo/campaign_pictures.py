"""The picture of a forecast campaign: mean absolute error at Earth against
lead time for each configuration and the baselines, with the spread over
forecasts (the quartiles of the single forecasts' errors)."""
import datetime

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

from .leadtime import OBSERVED_MEAN, QUANTITIES, RECURRENCE  # noqa: E402

_UNIT_LABEL = {"km/s": "km/s", "cm^-3": "cm$^{-3}$"}


def mjd_date(mjd):
    """ISO date of a Modified Julian Day."""
    return (datetime.date(1858, 11, 17) + datetime.timedelta(days=int(np.floor(mjd)))).isoformat()


def lead_time_mae(table, title, forecast_days, out):
    """Draws MAE against lead time (days after the forecast day) for velocity
    and density into out (PNG). forecast_days: the MJDs of the forecasts."""
    fig, axes = plt.subplots(1, 2, figsize=(12, 4.8))
    days = sorted(forecast_days)
    span = f"{len(days)} forecasts, {mjd_date(days[0])} to {mjd_date(days[-1])}" if days else "no forecasts"
    for ax, (quantity, _, unit) in zip(axes, QUANTITIES):
        t = table[table["quantity"] == quantity]
        for config in dict.fromkeys(t["configuration"]):
            rows = t[t["configuration"] == config].sort_values("lead_from")
            centre = 0.5 * (rows["lead_from"] + rows["lead_to"])
            baseline = config in (RECURRENCE, OBSERVED_MEAN)
            style = dict(ls="--", color="black" if config == RECURRENCE else "grey") if baseline else dict(ls="-")
            line, = ax.plot(centre, rows["mae"], marker="o", ms=3, label=config, **style)
            ax.fill_between(centre, rows["mae_q25"], rows["mae_q75"], color=line.get_color(),
                            alpha=0.08 if baseline else 0.2, lw=0)
        ax.axvline(0.0, color="grey", lw=0.8, ls=":")
        ax.set_xlabel("lead time (days after the forecast day)")
        ax.set_ylabel(f"{quantity} MAE at Earth ({_UNIT_LABEL.get(unit, unit)})")
        ax.grid(alpha=0.3)
    axes[0].legend(fontsize=8)
    fig.suptitle(f"{title}: {span}; band: quartiles over forecasts", fontsize=10)
    fig.tight_layout()
    fig.savefig(out, dpi=110)
    plt.close(fig)
