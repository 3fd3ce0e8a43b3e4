import type { CSSProperties } from 'react';

export interface AnalyticsFigure {
  label: string;
  value: string;
  colour?: string;
}

/** The row of figure cards above an analytics table. */
export function AnalyticsFigures({ figures }: { figures: readonly AnalyticsFigure[] }) {
  return (
    <div style={{ display: 'grid', gridTemplateColumns: `repeat(${figures.length}, 1fr)`, gap: 12, marginBottom: 16 }}>
      {figures.map((f) => {
        const look: CSSProperties | undefined = f.colour ? { color: f.colour } : undefined;
        return (
          <div key={f.label} className="summary-card" style={{ padding: 16 }}>
            <div className="summary-label">{f.label}</div>
            <div className="summary-value" style={look}>
              {f.value}
            </div>
          </div>
        );
      })}
    </div>
  );
}
