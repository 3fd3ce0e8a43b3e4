import { useEffect, useRef, useState } from 'react';
import { periodRange, type DateRange, type PeriodMode } from './periodRange';
import './widgets.css';

const MODES: Array<{ value: PeriodMode; label: string }> = [
  { value: 'all', label: 'All Time' },
  { value: 'date', label: 'Specific Date' },
  { value: 'range', label: 'Date Range' },
  { value: 'month', label: 'Month' },
  { value: 'monthRange', label: 'Month Range' },
];

export interface PeriodFilterProps {
  /** Called with the range (or {}) on first show and after every change. */
  onChange: (range: DateRange) => void;
}

export function PeriodFilter({ onChange }: PeriodFilterProps) {
  const [mode, setMode] = useState<PeriodMode>('all');
  const [first, setFirst] = useState('');
  const [second, setSecond] = useState('');
  const report = useRef(onChange);
  report.current = onChange;

  useEffect(() => {
    report.current(periodRange(mode, first, second));
  }, [mode, first, second]);

  const changeMode = (next: PeriodMode) => {
    setMode(next);
    setFirst('');
    setSecond('');
  };

  const inputType = mode === 'month' || mode === 'monthRange' ? 'month' : 'date';
  const twoInputs = mode === 'range' || mode === 'monthRange';

  return (
    <div className="period-filter">
      <select
        className="select"
        aria-label="Period"
        value={mode}
        onChange={(e) => changeMode(e.target.value as PeriodMode)}
      >
        {MODES.map((m) => (
          <option key={m.value} value={m.value}>
            {m.label}
          </option>
        ))}
      </select>
      {mode !== 'all' && (
        <input
          className="input"
          type={inputType}
          aria-label={twoInputs ? 'From' : inputType === 'month' ? 'Month' : 'Date'}
          value={first}
          onChange={(e) => setFirst(e.target.value)}
        />
      )}
      {twoInputs && (
        <>
          <span className="muted">to</span>
          <input className="input" type={inputType} aria-label="To" value={second} onChange={(e) => setSecond(e.target.value)} />
        </>
      )}
    </div>
  );
}
